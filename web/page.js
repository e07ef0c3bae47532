// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the game: the canvas fitted to the window, the keyboard, the sound clock and
// the speaker worklet. The game (zorbley.js, zorbley.wasm) reaches all of it as Module.host.
'use strict';

(() => {
  const kTimerHz = 1193182;
  const kFrameWidth = 704;   // the renderer's frame: text area and border, 4:3
  const kFrameHeight = 528;
  const kSampleRate = 48000;
  const kLeadSeconds = 0.05;  // tone changes reach the worklet this far ahead of the audio clock
  const kStallMs = 500;       // an audio clock that stands still this long is not trusted

  // Keys delivered to the game that have no character; the F-keys stay the browser's too.
  const kNamedKeys = new Set([
    'Enter', 'Escape', 'Backspace', 'Tab', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown',
    'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
  ]);
  const kBrowserKeys = new Set(['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10',
                                'F11', 'F12']);

  const canvas = document.getElementById('display');
  const context = canvas.getContext('2d', { alpha: false });
  const screenBox = document.getElementById('screen');
  const hint = document.getElementById('hint');

  // The sound clock, in timer periods: the page's monotonic clock until the audio runs, then the
  // audio sample clock, joined so that it never jumps or goes back.
  class SoundClock {
    constructor() {
      this.base = 0;              // periods when the present source took over
      this.pageStart = performance.now();
      this.audio = null;          // { context, startTime, startFrame } while on the audio clock
      this.last = 0;
      this.lastAudioTime = -1;
      this.lastAudioChange = 0;
      this.stalled = null;        // an audio clock that stood still, to go back to
      this.onAudioClock = null;   // called when the clock goes back to the audio
    }
    now() {
      let periods;
      if (this.audio) {
        const time = this.audio.context.currentTime;
        const page = performance.now();
        if (time !== this.lastAudioTime) {
          this.lastAudioTime = time;
          this.lastAudioChange = page;
        } else if (page - this.lastAudioChange > kStallMs) {
          // The audio stopped (the machine slept, the device went): on with the page clock
          // until the audio moves again.
          this.stalled = { context: this.audio.context, time };
          this.usePageClock();
          return this.now();
        }
        periods = this.audioPeriods();
      } else {
        periods = this.base + Math.floor((performance.now() - this.pageStart) * kTimerHz / 1000);
        const stalled = this.stalled;
        if (stalled && stalled.context.state === 'running' &&
            stalled.context.currentTime !== stalled.time) {
          if (periods > this.last) this.last = periods;
          this.stalled = null;
          this.useAudioClock(stalled.context);
          if (this.onAudioClock) this.onAudioClock();
          return this.last;
        }
      }
      if (periods > this.last) this.last = periods;
      return this.last;
    }
    audioPeriods() {
      const audio = this.audio;
      return this.base + Math.floor((audio.context.currentTime - audio.startTime) * kTimerHz);
    }
    usePageClock() {
      if (!this.audio) {
        this.stalled = null;
        return;
      }
      this.base = Math.max(this.last, this.audioPeriods());
      this.last = this.base;
      this.audio = null;
      this.pageStart = performance.now();
    }
    useAudioClock(audioContext) {
      const base = this.now();
      this.audio = { context: audioContext, startTime: audioContext.currentTime,
                     startFrame: Math.round(audioContext.currentTime * audioContext.sampleRate) };
      this.base = base;
      this.lastAudioTime = audioContext.currentTime;
      this.lastAudioChange = performance.now();
    }
    // The audio frame of timer period `at`, exactly: startFrame + floor((at - base) x rate / Hz).
    frameOf(at) {
      const audio = this.audio;
      const rate = BigInt(audio.context.sampleRate);
      const since = BigInt(at) - BigInt(this.base);
      const frames = since >= 0n ? (since * rate) / BigInt(kTimerHz)
                                 : -((-since * rate + BigInt(kTimerHz) - 1n) / BigInt(kTimerHz));
      return audio.startFrame + Number(frames);
    }
    // Milliseconds of real time until the clock reads `until`.
    msUntil(until) {
      const ms = (until - this.now()) * 1000 / kTimerHz;
      // The audio clock moves in blocks of 128 frames: wake just after the block.
      return Math.max(0, this.audio ? ms + 3 : ms);
    }
  }

  // The speaker: the worklet on the audio sample clock once a key or a click allowed sound.
  class Speaker {
    constructor(clock) {
      this.clock = clock;
      this.state = 'off';   // off, starting, running, unavailable
      this.divisor = 0;     // what the game's speaker sounds now
      this.context = null;
      this.node = null;
      this.log = [];        // the last tone changes, for the test hook
      this.wasm = fetch('speaker.wasm').then((r) => r.arrayBuffer()).catch(() => null);
      clock.onAudioClock = () => {
        if (this.state === 'running' && this.divisor !== 0) this.tone(clock.now(), this.divisor);
      };
    }
    tone(at, divisor) {
      this.divisor = divisor;
      const entry = { at, divisor, frame: null };
      if (this.state === 'running' && this.clock.audio) {
        entry.frame = this.clock.frameOf(at) + this.leadFrames();
        this.node.port.postMessage([[entry.frame, divisor]]);
      }
      this.log.push(entry);
      if (this.log.length > 512) this.log.splice(0, this.log.length - 512);
    }
    leadFrames() { return Math.round(kLeadSeconds * this.context.sampleRate); }
    async start() {
      if (this.state !== 'off') return;
      const AudioContextClass = window.AudioContext || window.webkitAudioContext;
      if (!AudioContextClass || !window.AudioWorkletNode) {
        this.state = 'unavailable';
        return;
      }
      this.state = 'starting';
      let audioContext;
      try {
        audioContext = new AudioContextClass({ sampleRate: kSampleRate, latencyHint: 'interactive' });
      } catch (e) {
        audioContext = new AudioContextClass();
      }
      this.context = audioContext;
      const resumed = audioContext.resume().catch(() => {});
      try {
        const wasm = await this.wasm;
        if (!wasm) throw new Error('no speaker module');
        await audioContext.audioWorklet.addModule('speaker-worklet.js');
        const node = new AudioWorkletNode(audioContext, 'zorbley-speaker', {
          numberOfInputs: 0, numberOfOutputs: 1, outputChannelCount: [1],
          processorOptions: { wasm },
        });
        await new Promise((resolve, reject) => {
          node.port.onmessage = (m) => (m.data && m.data.ready ? resolve() : reject(m.data.error));
        });
        node.connect(audioContext.destination);
        this.node = node;
      } catch (e) {
        this.state = 'unavailable';  // the game plays on silently, with the same timing
        audioContext.close();
        return;
      }
      await resumed;
      audioContext.onstatechange = () => this.stateChanged();
      this.stateChanged();
    }
    stateChanged() {
      const running = this.context.state === 'running';
      if (running && this.state !== 'running') {
        this.state = 'running';
        this.clock.useAudioClock(this.context);
        // The note under way sounds from here; the queue kept its time while silent.
        if (this.divisor !== 0) this.tone(this.clock.now(), this.divisor);
        hint.textContent = 'Type on the keyboard to play.';
      } else if (!running && this.state === 'running') {
        this.state = 'starting';
        this.clock.usePageClock();
        this.node.port.postMessage([[0, 0]]);
      }
    }
  }

  // Everything the game calls.
  class Host {
    constructor() {
      this.clock = new SoundClock();
      this.speaker = new Speaker(this.clock);
      this.keys = [];
      this.woken = false;
      this.resume = null;
      this.timer = null;
      this.image = null;
      this.cellBytes = new Uint8Array(4000);
      this.cursor = { row: 1, column: 1, shown: false };
      this.border = 0;
      this.draws = 0;
      this.waiting = false;
      this.state = 'loading';   // loading, running, ended, failed
      this.report = '';
      this.firstDrawMs = null;
    }
    now() { return this.clock.now(); }
    wait(until) {
      if (this.woken || this.keys.length > 0) {
        this.woken = false;
        return Promise.resolve();
      }
      this.waiting = true;
      return new Promise((resolve) => {
        this.resume = resolve;
        if (until >= 0) this.timer = setTimeout(() => this.finishWait(), this.clock.msUntil(until));
      });
    }
    finishWait() {
      if (!this.resume) return false;
      clearTimeout(this.timer);
      this.timer = null;
      const resume = this.resume;
      this.resume = null;
      this.waiting = false;
      resume();
      return true;
    }
    wake() {
      if (!this.finishWait()) this.woken = true;
    }
    pushKey(event) {
      this.keys.push(event);
      this.finishWait();
    }
    nextKey() { return this.keys.shift() || null; }
    tone(at, divisor) { this.speaker.tone(at, divisor); }
    draw(pixels, width, height, x, y, w, h, border) {
      if (!this.image || this.image.width !== width || this.image.height !== height) {
        this.image = new ImageData(width, height);
      }
      const rowBytes = width * 4;
      this.image.data.set(pixels.subarray(y * rowBytes, (y + h) * rowBytes), y * rowBytes);
      context.putImageData(this.image, 0, 0, x, y, w, h);
      this.draws += 1;
      if (this.firstDrawMs === null) this.firstDrawMs = performance.now();  // since navigation
      if (border !== this.border || this.draws === 1) {
        this.border = border;
        const colour = '#' + border.toString(16).padStart(6, '0');
        document.body.style.backgroundColor = colour;
      }
    }
    cells(bytes, row, column, shown) {
      this.cellBytes.set(bytes);
      this.cursor = { row, column, shown };
    }
    ended(status, report) {
      this.state = status === 0 ? 'ended' : 'failed';
      this.report = report;
      const box = document.getElementById('ended');
      document.getElementById('ended-text').textContent =
          status === 0 ? 'The session has ended.' : report;
      box.hidden = false;
    }
  }

  const host = new Host();

  // --- Keyboard and the first gesture -------------------------------------------------------

  function onKeyDown(event) {
    host.speaker.start();
    if (event.isComposing || host.state !== 'running') return;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (event.metaKey || ((event.ctrlKey || event.altKey) && !altGraph)) return;  // the browser's
    const key = event.key;
    const single = [...key].length === 1;
    if (!single && !kNamedKeys.has(key)) return;  // Shift alone, dead keys and the like
    host.pushKey({ key, code: event.code || '', shift: event.shiftKey });
    if (!kBrowserKeys.has(key)) event.preventDefault();
  }
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('pointerdown', () => host.speaker.start());

  // --- Fitting the screen to the page -------------------------------------------------------

  function fit() {
    const ratio = window.devicePixelRatio || 1;
    const width = screenBox.clientWidth * ratio;
    const height = screenBox.clientHeight * ratio;
    // The largest whole multiple that fits keeps the pixels sharp; a smaller box shrinks it.
    let scale = Math.floor(Math.min(width / kFrameWidth, height / kFrameHeight));
    let shownWidth;
    let shownHeight;
    if (scale >= 1) {
      shownWidth = kFrameWidth * scale;
      shownHeight = kFrameHeight * scale;
    } else {
      scale = Math.min(width / kFrameWidth, height / kFrameHeight);
      shownWidth = Math.floor(kFrameWidth * scale);
      shownHeight = Math.floor(kFrameHeight * scale);
    }
    canvas.style.width = `${shownWidth / ratio}px`;
    canvas.style.height = `${shownHeight / ratio}px`;
  }
  window.addEventListener('resize', fit);
  document.addEventListener('fullscreenchange', fit);
  fit();

  const fullScreenButton = document.getElementById('fullscreen');
  if (!document.fullscreenEnabled) fullScreenButton.hidden = true;
  fullScreenButton.addEventListener('click', () => {
    fullScreenButton.blur();  // Enter and Space belong to the game, not to the button
    if (document.fullscreenElement) document.exitFullscreen();
    else screenBox.requestFullscreen().catch(() => {});
  });
  document.getElementById('again').addEventListener('click', () => window.location.reload());

  // --- The test hook ------------------------------------------------------------------------

  // window.zorbley: the screen as the game last showed it. text() gives the 25 rows, each byte
  // as the character of the same number (the game's texts are ASCII).
  window.zorbley = {
    get state() { return host.state; },
    get report() { return host.report; },
    get draws() { return host.draws; },
    get waiting() { return host.waiting; },
    get audio() { return host.speaker.state; },
    get border() { return host.border; },
    get cursor() { return { ...host.cursor }; },
    get firstDrawMs() { return host.firstDrawMs; },
    get tones() { return host.speaker.log.map((t) => ({ ...t })); },
    now() { return host.clock.now(); },
    text() {
      const rows = [];
      for (let r = 0; r < 25; r += 1) {
        let row = '';
        for (let c = 0; c < 80; c += 1) row += String.fromCharCode(host.cellBytes[(r * 80 + c) * 2]);
        rows.push(row);
      }
      return rows;
    },
    attribute(row, column) { return host.cellBytes[((row - 1) * 80 + column - 1) * 2 + 1]; },
  };

  // --- Start --------------------------------------------------------------------------------

  host.state = 'running';
  createZorbley({ host }).catch((error) => {
    host.state = 'failed';
    host.report = String(error);
    document.getElementById('ended-text').textContent = 'The game could not start: ' + error;
    document.getElementById('ended').hidden = false;
  });
})();
