// Runs before the game's main(): the data folder (/libsdl, where SDL puts the player's files in a
// browser) is the page's IndexedDB, per origin, read into memory before the game opens its
// settings. Without IndexedDB (some private windows, node) the game still runs, keeping nothing.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  FS.mkdir('/libsdl');
  if (typeof indexedDB === 'undefined') {
    console.warn('carwash: no persistent storage here; settings last until the page closes');
    return;
  }
  try {
    FS.mount(IDBFS, {}, '/libsdl');
  } catch (e) {
    console.warn('carwash: no persistent storage in this browser; settings last until the page closes (' + e + ')');
    return;
  }
  addRunDependency('carwash-data');
  FS.syncfs(true, function (error) {
    if (error) console.warn('carwash: the saved data could not be read (' + error + '); starting afresh');
    removeRunDependency('carwash-data');
  });
});
