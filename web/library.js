// JavaScript that SDL's audio backend calls in the page without declaring it: pulled in by name.
mergeInto(LibraryManager.library, {
  tobin_sdl_audio_helpers__deps: ["$autoResumeAudioContext", "$dynCall"],
  tobin_sdl_audio_helpers: function () {},
});
