// Runs in the page before the game's main(): the archives are fetched beside the program,
// the save folder is mounted from the browser's IndexedDB, and the browser's lock tells
// whether another tab of this site already plays on the same saves.
Module.preRun = Module.preRun || [];
Module.preRun.push(function () {
  // Frame counts on the console for scripts driving the page (make test-web, the benchmark).
  if (/[?&]bench\b/.test(location.search)) ENV.ZELVAN_BENCH_FRAMES = '1';
  var home = '/home/web_user';
  FS.mkdir('/zelvan');
  FS.mount(IDBFS, {}, home);
  addRunDependency('zelvan-saves');
  FS.syncfs(true, function (error) {
    if (error) console.warn('Zelvan: the saved files could not be read:', error);
    removeRunDependency('zelvan-saves');
  });
  ['Zelvan.data', 'Zelvan.languages'].forEach(function (name) {
    var id = 'zelvan-' + name;
    addRunDependency(id);
    fetch(name)
      .then(function (response) {
        if (!response.ok) throw new Error('HTTP ' + response.status);
        return response.arrayBuffer();
      })
      .then(function (bytes) {
        FS.writeFile('/zelvan/' + name, new Uint8Array(bytes));
      })
      .catch(function (error) {
        // The game reports the missing archive with its own message.
        console.warn('Zelvan: ' + name + ' could not be fetched:', error);
      })
      .finally(function () {
        removeRunDependency(id);
      });
  });
  // Held until the page goes; a second tab asks without waiting and is told no.
  if (navigator.locks && navigator.locks.request) {
    addRunDependency('zelvan-lock');
    navigator.locks
      .request('zelvan-game', { ifAvailable: true }, function (lock) {
        Module.zelvanOtherTab = !lock;
        removeRunDependency('zelvan-lock');
        if (lock) return new Promise(function () {});
      })
      .catch(function (error) {
        console.warn('Zelvan: no lock between tabs:', error);
        removeRunDependency('zelvan-lock');
      });
  }
});

// Copies the save folder to IndexedDB; a change while a copy runs starts another after it.
(function () {
  var syncing = false;
  var again = false;
  function flush() {
    if (syncing) {
      again = true;
      return;
    }
    syncing = true;
    FS.syncfs(false, function (error) {
      syncing = false;
      if (error) console.warn('Zelvan: the saved files could not be stored:', error);
      if (again) {
        again = false;
        flush();
      }
      if (Module.onZelvanSaved) Module.onZelvanSaved(error);
    });
  }
  Module.zelvanSaveChanged = flush;
  // The log and the last changes, before the page goes away or is hidden for good.
  addEventListener('pagehide', flush);
  document.addEventListener('visibilitychange', function () {
    if (document.visibilityState === 'hidden') flush();
  });
})();

Module.zelvanMessage = function (title, text) {
  var box = document.getElementById('message');
  if (!box) return;
  box.querySelector('h1').textContent = title;
  box.querySelector('p').textContent = text;
  box.hidden = false;
  if (Module.canvas) Module.canvas.style.display = 'none';
};

Module.zelvanEnded = function (status) {
  Module.zelvanSaveChanged();
  Module.zelvanStatus = status;
  Module.zelvanMessage('Zelvan', 'The game has ended. Reload the page to play again.');
};

Module.zelvanDownload = function (name, bytes, type) {
  var url = URL.createObjectURL(new Blob([bytes], { type: type }));
  var link = document.createElement('a');
  link.href = url;
  link.download = name;
  document.body.appendChild(link);
  link.click();
  link.remove();
  setTimeout(function () {
    URL.revokeObjectURL(url);
  }, 10000);
};
