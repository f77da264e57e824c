// kroly on a web page: loads the game's program (kroly-engine.js and .wasm), puts the game's
// data and the player's files into its file system, shows its picture on a canvas and plays its
// speaker through WebAudio. The page (index.html) is one caller of kroly.start; a test page may
// be another, so both run the very same code.
//
//   const run = kroly.start({
//     display,       // the <canvas id="kroly-display"> the picture is shown on, scaled to its box
//                    // (its parent element); the mouse is caught on it
//     mode,          // 'vga' (640 x 480, default) or 'ega' (640 x 350)
//     mouse,         // false: a PC without a mouse (default true)
//     mouseSpeed,    // mickeys per 100 pixels of pointer motion (10 to 1000, default 100)
//     replayText,    // a recording to replay (the format of --record/--replay), or absent
//     stopAtMs,      // virtual time at which the run ends, as headless --stop; absent: no end
//     fast,          // true: virtual time runs as fast as it can, silently (a test's replay)
//     persist,       // true: the high scores live in the browser's IndexedDB (default false)
//     files,         // {name: Uint8Array | ArrayBuffer | string} put into the game directory
//     dataUrl,       // where kroly_fg.ld, howplay1.kry and howplay2.kry are (default 'data/')
//     onMessage,     // (text) a line the player should read: an error, a repaired file
//     onPaused,      // (paused) the page was hidden; a key or a click plays on
//     onMouseClaimed // (claimed) the game listens to its mouse: a click catches the pointer
//   });
//   run.done         // a Promise of the result when the program has ended:
//                    //   {code, width, height, pixels: Uint8ClampedArray (RGBA of the game's
//                    //    picture before any scaling), files: {name: Uint8Array} (the game
//                    //    directory: hscore1.kry, ...), outputs: {name: Uint8Array} (state files
//                    //    of the replay), screenshots: {name: {width, height, rgba}},
//                    //    recording: text of what was played, messages: [...], lastWords,
//                    //    firstPictureMs: performance.now() when the first picture was shown}
//   run.stop()       // ends the program the normal way (as closing the window does)
//   run.recording()  // the recording so far, as text
//
// kroly.preload({persist, dataUrl}) loads the program, the data and the kept scores ahead of the
// first start, so that the picture comes at once; kroly.readFile(name) and
// kroly.writeFile(name, bytes) reach the game directory (the high-score files), kept in
// IndexedDB once preloaded or started with persist; kroly.startAudio() is called from a key or a
// click, as browsers allow sound only after one.
//
// One run at a time; start the next once the previous one's `done` has settled.
'use strict';

(function () {
  const GAME_DIR = '/scores';
  const DATA_DIR = '/data';
  const OUTPUT_DIR = '/out';
  const RECORDING = '/recording.txt';
  const REPLAY = '/replay.txt';
  const DATA_FILES = ['kroly_fg.ld', 'howplay1.kry', 'howplay2.kry'];
  const VOLUME = 0.08;  // a square wave at full scale is harsh
  const REST_AFTER_MS = 2000;

  let enginePromise = null;
  let current = null;  // the run in progress
  let audio = null;
  let lastPictureMs = -Infinity;  // when the picture last changed
  let engineFS = null;
  let mounted = null;  // the scores' IndexedDB, once mounted
  const figures = { startedMs: null, firstPictureMs: null };
  let sound = null;  // the speaker's figures since the run started

  // The program is loaded once; every run shares it.
  function loadEngine() {
    if (!enginePromise) {
      if (typeof createKrolyEngine !== 'function') {
        return Promise.reject(new Error('kroly-engine.js is missing'));
      }
      enginePromise = createKrolyEngine({
        print: () => {},
        printErr: (line) => current && current.message(line.replace(/^kroly: /, '')),
      });
    }
    return enginePromise;
  }

  // Browsers start audio only after a key or a click: call this from one.
  function startAudio() {
    try {
      if (!audio) {
        const context = new AudioContext({ latencyHint: 'interactive' });
        const oscillator = context.createOscillator();
        oscillator.type = 'square';
        const gain = context.createGain();
        gain.gain.value = 0;
        oscillator.connect(gain).connect(context.destination);
        oscillator.start();
        audio = { context, oscillator, gain, allowed: false, sounding: false, restTimer: null };
        // Until the browser lets it run, nothing is scheduled on it.
        const allow = () => {
          if (context.state !== 'running' || audio.allowed) return;
          audio.allowed = true;
          restAfter(0);
        };
        context.addEventListener('statechange', allow);
        allow();
      }
      if (audio.context.state === 'suspended') {
        audio.context.resume();
        if (audio.allowed && !audio.sounding) restAfter(0);
      }
    } catch (e) {
      // No audio: the game plays on silently.
    }
  }

  // The speaker changes at the page's clock time `wallMs` (performance.now()'s scale). After a
  // while of silence with a still picture (a menu waiting for the player) the audio rests, as a
  // running context keeps the browser's audio threads busy; the next sound wakes it, about 10 ms
  // late. In play the picture moves, and the sound stays as prompt as ever.
  function speaker(wallMs, hz) {
    if (!audio || !audio.allowed) return;
    clearTimeout(audio.restTimer);
    audio.sounding = hz > 0;
    if (hz > 0 && audio.context.state === 'suspended') {
      const asked = performance.now();
      audio.context.resume().then(() => {
        if (!sound) return;
        sound.wakes += 1;
        sound.wakeMsMax = Math.max(sound.wakeMsMax, performance.now() - asked);
      });
    }
    const now = audio.context.currentTime;
    const ahead = (wallMs - performance.now()) / 1000;
    const at = Math.max(now, now + ahead);
    if (sound && wallMs > 0) {
      sound.writes += 1;
      sound.leadMsSum += (at - now) * 1000;
      sound.leadMsMax = Math.max(sound.leadMsMax, (at - now) * 1000);
      sound.lateMsMax = Math.max(sound.lateMsMax, -ahead * 1000);
    }
    if (hz > 0) {
      audio.oscillator.frequency.setValueAtTime(hz, at);
      audio.gain.gain.setValueAtTime(VOLUME, at);
    } else {
      audio.gain.gain.setValueAtTime(0, at);
      restAfter(wallMs - performance.now());
    }
  }

  // Silent from `ms` on: the audio rests a while after, once the picture has stood still as long.
  function restAfter(ms) {
    clearTimeout(audio.restTimer);
    const rest = () => {
      const still = performance.now() - lastPictureMs;
      if (still >= REST_AFTER_MS) {
        audio.context.suspend();
      } else {
        audio.restTimer = setTimeout(rest, REST_AFTER_MS - still);
      }
    };
    audio.restTimer = setTimeout(rest, Math.max(0, ms) + REST_AFTER_MS);
  }

  function newSoundFigures() {
    return { writes: 0, leadMsSum: 0, leadMsMax: 0, lateMsMax: 0, wakes: 0, wakeMsMax: 0 };
  }

  function soundFigures() {
    const ms = (seconds) => (seconds === undefined ? null : seconds * 1000);
    const context = audio ? audio.context : null;
    const base = context ? ms(context.baseLatency) : null;
    const output = context ? ms(context.outputLatency) : null;
    const s = sound || newSoundFigures();
    return {
      writes: s.writes,
      leadMsMean: s.writes ? s.leadMsSum / s.writes : 0,
      leadMsMax: s.leadMsMax,
      lateMsMax: s.lateMsMax,
      wakes: s.wakes,
      wakeMsMax: s.wakeMsMax,
      baseLatencyMs: base,
      outputLatencyMs: output,
      totalMsMax: s.leadMsMax + s.wakeMsMax + (base || 0) + (output || 0),
      state: context ? context.state : 'none',
    };
  }

  function mkdirs(FS, path) {
    try {
      FS.mkdir(path);
    } catch (e) {
      // there already
    }
  }

  function bytesOf(value) {
    if (typeof value === 'string') return new TextEncoder().encode(value);
    if (value instanceof ArrayBuffer) return new Uint8Array(value);
    return value;
  }

  function readDir(FS, dir) {
    const files = {};
    for (const name of FS.readdir(dir)) {
      const path = dir + '/' + name;
      if (name !== '.' && name !== '..' && FS.isFile(FS.stat(path).mode)) {
        files[name] = FS.readFile(path);
      }
    }
    return files;
  }

  function syncfs(FS, populate) {
    return new Promise((resolve) => FS.syncfs(populate, (error) => resolve(error)));
  }

  function prepareDirs(FS) {
    for (const dir of [GAME_DIR, DATA_DIR, OUTPUT_DIR]) mkdirs(FS, dir);
  }

  // The game directory in IndexedDB, read once.
  function mountScores(FS) {
    if (!mounted) {
      prepareDirs(FS);
      FS.mount(FS.filesystems.IDBFS, {}, GAME_DIR);
      mounted = syncfs(FS, true);
    }
    return mounted;
  }

  async function preload(options) {
    const o = Object.assign({ persist: false, dataUrl: 'data/' }, options);
    const engine = await loadEngine();
    engineFS = engine.FS;
    prepareDirs(engine.FS);
    if (o.persist) await mountScores(engine.FS);
    await fetchData(engine.FS, o.dataUrl, () => {});
  }

  function readFile(name) {
    try {
      return engineFS ? engineFS.readFile(GAME_DIR + '/' + name) : null;
    } catch (e) {
      return null;
    }
  }

  async function writeFile(name, bytes) {
    const engine = await loadEngine();
    engineFS = engine.FS;
    prepareDirs(engine.FS);
    await mountScores(engine.FS);
    engine.FS.writeFile(GAME_DIR + '/' + name, bytes);
    await syncfs(engine.FS, false);
  }

  // The picture: the game's own pixels on a canvas of its size, and the display canvas that
  // shows it 4:3 as large as its box allows. Whole steps nearest-neighbour, then smoothly down
  // by the browser, so no row comes out thicker than another and the edges stay sharp.
  class Picture {
    constructor(display) {
      this.display = display;
      // Desynchronized: the page hands each picture to the browser's display compositor itself,
      // instead of through the renderer's compositor thread, a third of what a picture costs
      // the browser without a GPU. Opaque: nothing behind it needs blending.
      this.dctx = display.getContext('2d', { alpha: false, desynchronized: true });
      this.game = document.createElement('canvas');
      this.game.width = 640;
      this.game.height = 480;
      this.gctx = this.game.getContext('2d');
      this.kx = 1;
      this.ky = 1;
      this.observer = new ResizeObserver(() => this.layout());
      this.observer.observe(display.parentElement);
      this.layout();
    }

    layout() {
      const box = this.display.parentElement.getBoundingClientRect();
      let w = box.width, h = box.height;
      if (w * 3 > h * 4) w = (h * 4) / 3; else h = (w * 3) / 4;
      w = Math.max(1, Math.floor(w));
      h = Math.max(1, Math.floor(h));
      const ratio = window.devicePixelRatio || 1;
      this.kx = Math.max(1, Math.ceil((w * ratio) / this.game.width));
      this.ky = Math.max(1, Math.ceil((h * ratio) / this.game.height));
      this.display.style.width = w + 'px';
      this.display.style.height = h + 'px';
      const dw = this.game.width * this.kx, dh = this.game.height * this.ky;
      if (this.display.width !== dw || this.display.height !== dh) {
        this.display.width = dw;
        this.display.height = dh;
      }
      this.copy(0, 0, this.game.width, this.game.height);
    }

    copy(x, y, w, h) {
      this.dctx.imageSmoothingEnabled = false;
      this.dctx.drawImage(this.game, x, y, w, h, x * this.kx, y * this.ky, w * this.kx,
                          h * this.ky);
    }

    present(rgba, width, height, rects) {
      const resized = this.game.width !== width || this.game.height !== height;
      if (resized) {
        this.game.width = width;
        this.game.height = height;
      }
      const image = new ImageData(new Uint8ClampedArray(rgba.buffer, rgba.byteOffset,
                                                        rgba.length), width, height);
      for (let i = 0; i < rects.length; i += 4) {
        this.gctx.putImageData(image, 0, 0, rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
      }
      if (resized) {
        this.layout();
        return;
      }
      for (let i = 0; i < rects.length; i += 4) {
        this.copy(rects[i], rects[i + 1], rects[i + 2], rects[i + 3]);
      }
    }

    pixels() {
      return this.gctx.getImageData(0, 0, this.game.width, this.game.height).data;
    }

    close() {
      this.observer.disconnect();
    }
  }

  async function fetchData(FS, dataUrl, say) {
    await Promise.all(DATA_FILES.map(async (name) => {
      let response = null;
      try {
        response = await fetch(dataUrl + name);
      } catch (e) {
        // said below
      }
      if (!response || !response.ok) {
        say('The game\'s data file ' + name + ' is missing' +
            (response ? ' (' + response.status + ' ' + response.statusText + ')' : '') + '.');
        return;
      }
      FS.writeFile(DATA_DIR + '/' + name, new Uint8Array(await response.arrayBuffer()));
    }));
  }

  function start(options) {
    if (current) throw new Error('kroly: a game is running already');
    const o = Object.assign({ mode: 'vga', mouse: true, mouseSpeed: 100, fast: false,
                              persist: false, files: {}, dataUrl: 'data/' }, options);
    const messages = [];
    const screenshots = {};
    let lastWords = '';
    let stopWanted = false;
    let firstPictureMs = null;
    let syncing = null;
    const run = {
      message(text) {
        messages.push(text);
        if (o.onMessage) o.onMessage(text);
      },
      stop() { stopWanted = true; },
      recording() {
        try {
          return new TextDecoder().decode(run.FS.readFile(RECORDING));
        } catch (e) {
          return '';  // nothing recorded: the program never started
        }
      },
    };
    current = run;
    figures.startedMs = performance.now();
    figures.firstPictureMs = null;
    sound = newSoundFigures();
    // The right button is the game's: no menu of the browser's comes up over the picture.
    const noMenu = (event) => event.preventDefault();
    o.display.addEventListener('contextmenu', noMenu);
    run.done = (async () => {
      let picture = null;
      let watch = null;
      try {
        const engine = await loadEngine();
        const FS = engine.FS;
        run.FS = FS;
        picture = new Picture(o.display);
        engine.krolyPresent = (rgba, w, h, rects) => {
          picture.present(rgba, w, h, rects);
          lastPictureMs = performance.now();
          if (firstPictureMs === null) firstPictureMs = figures.firstPictureMs = performance.now();
        };
        engine.krolySpeaker = speaker;
        engine.krolyPaused = (paused) => o.onPaused && o.onPaused(paused);
        engine.krolyMouseClaimed = (claimed) => o.onMouseClaimed && o.onMouseClaimed(claimed);
        engine.krolyScreenshot = (name, rgb, w, h) => {
          const rgba = new Uint8ClampedArray(w * h * 4);
          for (let i = 0, j = 0; i < rgb.length; i += 3, j += 4) {
            rgba[j] = rgb[i];
            rgba[j + 1] = rgb[i + 1];
            rgba[j + 2] = rgb[i + 2];
            rgba[j + 3] = 255;
          }
          screenshots[name] = { width: w, height: h, rgba };
        };
        engine.krolyMessage = (text) => run.message(text);
        engine.krolyLastWords = (text) => { lastWords = text; };
        engine.krolyStopWanted = () => stopWanted;

        engineFS = FS;
        prepareDirs(FS);
        if (o.persist) await mountScores(FS);
        for (const [name, value] of Object.entries(o.files)) {
          FS.writeFile(GAME_DIR + '/' + name, bytesOf(value));
        }
        await fetchData(FS, o.dataUrl, (text) => run.message(text));
        if (o.replayText) FS.writeFile(REPLAY, bytesOf(o.replayText));

        // The scores reach IndexedDB once the game has written them: whole, as the game wrote
        // them in the file system in memory.
        if (o.persist) {
          let seen = '';
          const fingerprint = () => FS.readdir(GAME_DIR).map((name) => {
            const stat = FS.stat(GAME_DIR + '/' + name);
            return name + ':' + stat.size + ':' + stat.mtime.getTime();
          }).join('|');
          seen = fingerprint();
          run.persist = async () => {
            const now = fingerprint();
            if (now === seen || syncing) return;
            seen = now;
            syncing = syncfs(FS, false);
            await syncing;
            syncing = null;
          };
          watch = setInterval(run.persist, 1000);
        }

        const d = new Date();
        const centiseconds = ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 100 +
                             Math.floor(d.getMilliseconds() / 10);
        const code = await engine.ccall(
          'kroly_run', 'number',
          ['number', 'number', 'number', 'number', 'number', 'number', 'string', 'string',
           'string', 'string', 'string'],
          [o.mode === 'ega' ? 1 : 0, o.mouse ? 1 : 0, o.fast ? 0 : 1,
           o.stopAtMs === undefined || o.stopAtMs === null ? -1 : Number(o.stopAtMs),
           o.mouseSpeed, centiseconds, GAME_DIR, DATA_DIR, OUTPUT_DIR, o.replayText ? REPLAY : '',
           RECORDING],
          { async: true });
        speaker(0, 0);
        if (watch) clearInterval(watch);
        if (run.persist) {
          if (syncing) await syncing;
          await run.persist();
        }
        return {
          code,
          width: picture.game.width,
          height: picture.game.height,
          pixels: picture.pixels(),
          files: readDir(FS, GAME_DIR),
          outputs: readDir(FS, OUTPUT_DIR),
          screenshots,
          recording: run.recording(),
          messages,
          lastWords,
          firstPictureMs,
        };
      } catch (e) {
        run.message(String(e && e.message ? e.message : e));
        throw e;
      } finally {
        if (watch) clearInterval(watch);
        if (picture) picture.close();
        o.display.removeEventListener('contextmenu', noMenu);
        current = null;
      }
    })();
    return run;
  }

  window.kroly = {
    start, startAudio, preload, readFile, writeFile,
    figures: () => Object.assign({}, figures, { sound: soundFigures() }),
  };
})();
