// Put before the loader (--pre-js). The program's WebAssembly is inside the
// loader as a data: URL (SINGLE_FILE); this emscripten's loader would fetch()
// that URL, which the page's connect-src 'none' forbids, so it is decoded and
// compiled here instead.
Module['instantiateWasm'] = (imports, receiveInstance) => {
  WebAssembly.instantiate(tryParseAsDataURI(wasmBinaryFile), imports)
    .then((result) => receiveInstance(result.instance, result.module), readyPromiseReject);
  return {};
};
