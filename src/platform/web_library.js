// Functions of emscripten's runtime that SDL's audio calls by name, which the linker
// cannot see: kept by depending on them.
mergeInto(LibraryManager.library, {
  zelvan_web_keep_runtime__deps: ['$autoResumeAudioContext', '$dynCall'],
  zelvan_web_keep_runtime: function () {},
});
