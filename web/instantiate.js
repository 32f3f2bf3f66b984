// Put before the loader (--pre-js). The program's WebAssembly is inside the
// loader as a base64 data: URL (SINGLE_FILE); this emscripten's loader would
// fetch() that URL, which the page's connect-src 'none' forbids, and its own
// base64 decoder takes a tenth of a second: the browser's atob decodes it
// here, and the module is compiled from the bytes.
Module['instantiateWasm'] = (imports, receiveInstance) => {
  const base64 = atob(wasmBinaryFile.slice(wasmBinaryFile.indexOf(',') + 1));
  const bytes = new Uint8Array(base64.length);
  for (let i = 0; i < base64.length; i++) bytes[i] = base64.charCodeAt(i);
  WebAssembly.instantiate(bytes, imports)
    .then((result) => receiveInstance(result.instance, result.module), readyPromiseReject);
  return {};
};
