// The page around the game: loading, the "click to play" start (which also lets the browser play
// sound), the mouse held by pointer lock while playing, full screen, the player's files kept in
// the browser's storage, and a readable message instead of a blank page when something fails.
'use strict';
(function () {
  const canvas = document.getElementById('canvas');
  const start = document.getElementById('start');
  const startTitle = document.getElementById('start-title');
  const startHint = document.getElementById('start-hint');
  const banner = document.getElementById('banner');
  const fullButton = document.getElementById('full');
  // Where the player's files live (saves, settings, recordings, the log): kept in IndexedDB.
  const home = '/home/web_user';
  const errors = [];  // what the program said on stderr, for the message if it fails
  let running = false;
  let started = false;  // the player has clicked to play

  function showMessage(title, text) {
    document.getElementById('message-title').textContent = title;
    document.getElementById('message-text').textContent = text || '';
    document.getElementById('message').hidden = false;
    start.hidden = true;
    fullButton.hidden = true;
    if (document.pointerLockElement) document.exitPointerLock();
  }
  function showBanner(text) {
    banner.textContent = text;
    banner.hidden = !text;
  }

  function webGlAvailable() {
    try {
      const probe = document.createElement('canvas');
      return !!(probe.getContext('webgl') || probe.getContext('experimental-webgl'));
    } catch (e) {
      return false;
    }
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    showMessage('Vorlix cannot run in this browser', 'It needs WebAssembly, which this browser does not offer or has switched off.');
    return;
  }
  if (!webGlAvailable()) {
    showMessage('Vorlix cannot run in this browser', 'It needs WebGL, which this browser does not offer or has switched off.');
    return;
  }

  // The player's folder from the browser's storage, before the program starts.
  function mountStorage() {
    const FS = Module.FS;
    FS.mount(FS.filesystems.IDBFS, {}, home);
    Module.addRunDependency('vorlix-storage');
    FS.syncfs(true, function (err) {
      if (err) showBanner('The browser keeps no storage for this page (private browsing?): saves last only until the page is closed.');
      Module.removeRunDependency('vorlix-storage');
    });
  }

  // Copies the player's folder to the browser's storage, one copy at a time. A refused copy
  // leaves what the storage held before (the previous save) and says so.
  const refusedText = 'The browser refused to store the game (its storage is full, or private browsing keeps none): it still holds the save before this one.';
  let storing = false;
  let storeAgain = false;
  function storeFiles() {
    if (storing) {
      storeAgain = true;
      return;
    }
    storing = true;
    Module.FS.syncfs(false, function (err) {
      storing = false;
      if (err) showBanner(refusedText);
      else if (banner.textContent === refusedText) showBanner('');
      if (storeAgain) {
        storeAgain = false;
        storeFiles();
      }
    });
  }

  function ended(status) {
    running = false;
    if (document.fullscreenElement) document.exitFullscreen();
    if (status === 0) {
      showMessage('Thanks for playing Vorlix', 'Reload the page to play again.');
    } else {
      showMessage('Vorlix could not go on', errors.join('\n'));
    }
  }

  // The mouse: held by the page while the game runs, so that the game's own cursor can go
  // anywhere and the browser's never shows. Escape makes the browser let go: the game pauses,
  // and a click takes the mouse again and goes on.
  function capture() {
    if (!running || document.pointerLockElement === canvas) return;
    const request = canvas.requestPointerLock();
    if (request && request.catch) request.catch(function () {});
  }
  document.addEventListener('pointerlockchange', function () {
    if (!running) return;
    const held = document.pointerLockElement === canvas;
    Module._vorlix_pointer_captured(held ? 1 : 0);
    if (!held) {
      startTitle.textContent = 'Paused';
      startHint.textContent = 'Click to go on';
      start.hidden = false;
    }
  });

  start.addEventListener('click', function (e) {
    if (!running) return;
    start.hidden = true;
    started = true;
    canvas.focus();
    // Held by the page, the mouse moves the game's cursor from where it is: it starts where the
    // player clicked.
    canvas.dispatchEvent(new MouseEvent('mousemove', { clientX: e.clientX, clientY: e.clientY, bubbles: true }));
    capture();
  });
  canvas.addEventListener('mousedown', function () {
    if (started) capture();
  });

  // The picture as large as the browser's window allows, between bars: smoothly scaled, or
  // sharp, in whole multiples of its pixels (as the game's settings say).
  let sharp = false;
  function layout() {
    const fit = Math.min(window.innerWidth / canvas.width, window.innerHeight / canvas.height);
    const scale = sharp && fit >= 1 ? Math.floor(fit) : fit;
    canvas.style.width = Math.floor(canvas.width * scale) + 'px';
    canvas.style.height = Math.floor(canvas.height * scale) + 'px';
    canvas.classList.toggle('sharp', sharp);
  }
  window.addEventListener('resize', layout);
  document.addEventListener('fullscreenchange', layout);
  layout();

  // Full screen, as the game and the button ask. A browser goes to full screen only just after a
  // click or a key press: the game's own setting at start is left to the player's next Alt+Enter.
  // Until the browser has done what was asked, the game is told what it asked for.
  let fullScreenAsked = null;
  function isFullScreen() {
    return fullScreenAsked !== null ? fullScreenAsked : !!document.fullscreenElement;
  }
  function fullScreen(wanted) {
    if (wanted === !!document.fullscreenElement) return;
    if (navigator.userActivation && !navigator.userActivation.isActive) return;
    fullScreenAsked = wanted;
    const done = function () { fullScreenAsked = null; };
    (wanted ? document.documentElement.requestFullscreen() : document.exitFullscreen()).then(done, done);
  }
  fullButton.addEventListener('click', function () {
    fullScreen(!document.fullscreenElement);
    canvas.focus();
  });

  // The keys the game uses are the game's, not the browser's (F2 and F3 would search, F5 reload).
  const gameKeys = new Set(['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
                            'Escape', 'Tab', 'Space', 'Backspace', 'ArrowUp', 'ArrowDown', 'ArrowLeft',
                            'ArrowRight', 'KeyP', 'KeyR', 'KeyM', 'Enter']);
  // Escape while the page holds the mouse only lets go of it (the game then pauses): a browser
  // that lets go itself and still passes the key on would also send the game to its menu.
  window.addEventListener('keydown', function (e) {
    if (running && gameKeys.has(e.code)) e.preventDefault();
    if (e.code === 'Escape' && document.pointerLockElement === canvas) {
      e.stopImmediatePropagation();
      document.exitPointerLock();
    }
  }, { capture: true });

  window.Module = {
    canvas: canvas,
    // The program's own arguments: none, as a player starts it.
    arguments: [],
    preRun: [mountStorage],
    onRuntimeInitialized: function () {
      // The data that came with the page is the program's, as an installed program's is.
      Module.FS.chmod('/vorlix', 365 /* 0555 */);
    },
    print: function (text) { console.log(text); },
    printErr: function (text) {
      console.error(text);
      errors.push(text);
    },
    setStatus: function () {},
    onAbort: function (what) {
      running = false;
      showMessage('Vorlix stopped', String(what || 'The program could not be loaded.'));
    },
    vorlixStoreFiles: storeFiles,
    vorlixFullScreen: fullScreen,
    vorlixIsFullScreen: isFullScreen,
    vorlixScaleSharply: function (on) {
      sharp = on;
      layout();
    },
    vorlixEnded: ended,
    postRun: [function () {
      if (!document.getElementById('message').hidden) return;
      running = true;
      startTitle.textContent = 'Click to play';
      startHint.textContent = 'Escape lets go of the mouse';
      start.hidden = false;
      fullButton.hidden = false;
    }],
  };

  // A data file that does not load (the package of pictures and sounds, the program itself).
  window.addEventListener('error', function (e) {
    showMessage('Vorlix could not be loaded', String(e.message || e.error || 'A file of the game did not load.'));
  });
  window.addEventListener('unhandledrejection', function (e) {
    showMessage('Vorlix could not be loaded', String(e.reason || 'A file of the game did not load.'));
  });

  start.hidden = false;
  const script = document.createElement('script');
  script.src = 'vorlix.js';
  script.onerror = function () {
    showMessage('Vorlix could not be loaded', 'vorlix.js did not load from the server.');
  };
  document.body.appendChild(script);
})();
