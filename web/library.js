// JavaScript helpers the game's libraries call from their own inline JavaScript, which the linker
// cannot see: SDL's sound code calls autoResumeAudioContext (sound starts on the first gesture)
// and dynCall. The game calls carwash_keep_helpers once, so they are kept.
mergeInto(LibraryManager.library, {
  carwash_keep_helpers__deps: ['$autoResumeAudioContext', '$dynCall'],
  carwash_keep_helpers: function () {},
});
