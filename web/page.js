// SPDX-License-Identifier: GPL-2.0-or-later
// The page around the game: the screen drawn sharp at the page's size, the keyboard and the
// on-screen keys, the text of the screen for assistive technology, the sound clock and the
// speaker worklet. The game (zorbley.js, zorbley.wasm) reaches all of it as Module.host.
'use strict';

(() => {
  const kTimerHz = 1193182;
  const kFrameWidth = 704;   // the renderer's frame: text area and border, 4:3
  const kFrameHeight = 528;
  const kCellHeight = 16;    // frame pixels of a text row
  const kMinRowPx = 11;          // CSS pixels of a row at the least
  const kComfortableRowPx = 16;  // rows this high or more show the whole frame
  const kLeastPortraitWidth = 640;  // an upright page narrower than this is a phone's
  const kSampleRate = 48000;
  const kLeadSeconds = 0.05;  // tone changes reach the worklet this far ahead of the audio clock
  const kStallMs = 500;       // an audio clock that stands still this long is not trusted

  // Parts of the frame that can be shown: all of it, as the window does; or, where that would
  // make the rows too small, the text area with a narrow rim of the border.
  const kWholeFrame = { x: 0, y: 0, width: kFrameWidth, height: kFrameHeight };
  const kTextArea = { x: 24, y: 56, width: 656, height: 416 };

  // Keys delivered to the game that have no character; the F-keys stay the browser's too.
  const kNamedKeys = new Set([
    'Enter', 'Escape', 'Backspace', 'Tab', 'ArrowLeft', 'ArrowRight', 'ArrowUp', 'ArrowDown',
    'Home', 'End', 'PageUp', 'PageDown', 'Insert', 'Delete',
    'F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10', 'F11', 'F12',
  ]);
  const kBrowserKeys = new Set(['F1', 'F2', 'F3', 'F4', 'F5', 'F6', 'F7', 'F8', 'F9', 'F10',
                                'F11', 'F12']);

  // What the game waits for (console/platform.h's KeyRequest::Kind).
  const kSingleKey = 0;
  const kNumberLine = 1;
  const kTextLine = 2;
  const kNoKey = 3;  // a timed wait that reads no key

  const canvas = document.getElementById('display');
  const context = canvas.getContext('2d', { alpha: false });
  const screenBox = document.getElementById('screen');
  const hint = document.getElementById('hint');
  const keysBox = document.getElementById('keys');
  const typingForm = document.getElementById('typing');
  const typingInput = document.getElementById('type');
  const rowsBox = document.getElementById('rows');
  const saidBox = document.getElementById('said');
  const rotateBox = document.getElementById('rotate');
  const showKeysButton = document.getElementById('show-keys');

  // The frame as the game's renderer drew it, at its own size.
  const frame = document.createElement('canvas');
  frame.width = kFrameWidth;
  frame.height = kFrameHeight;
  const frameContext = frame.getContext('2d', { alpha: false });
  const enlarged = document.createElement('canvas');  // the frame at a whole multiple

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
        hint.textContent = kTouchScreen ? 'Tap the keys to play.' : 'Type on the keyboard to play.';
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
      this.request = { kind: kSingleKey, choices: '', anyKey: true };
      this.onRequest = null;
      this.onDraw = null;
      this.onCells = null;
      this.keysSinceCells = 0;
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
      if (this.state !== 'running') return;
      this.keys.push(event);
      this.keysSinceCells += 1;
      this.finishWait();
    }
    nextKey() { return this.keys.shift() || null; }
    expect(kind, choices, anyKey) {
      this.request = { kind, choices, anyKey };
      if (this.onRequest) this.onRequest(this.request);
    }
    tone(at, divisor) { this.speaker.tone(at, divisor); }
    draw(pixels, width, height, x, y, w, h, border) {
      if (!this.image || this.image.width !== width || this.image.height !== height) {
        this.image = new ImageData(width, height);
      }
      const rowBytes = width * 4;
      this.image.data.set(pixels.subarray(y * rowBytes, (y + h) * rowBytes), y * rowBytes);
      frameContext.putImageData(this.image, 0, 0, x, y, w, h);
      this.draws += 1;
      if (this.firstDrawMs === null) this.firstDrawMs = performance.now();  // since navigation
      if (border !== this.border || this.draws === 1) {
        this.border = border;
        const colour = '#' + border.toString(16).padStart(6, '0');
        document.body.style.setProperty('--border', colour);
      }
      if (this.onDraw) this.onDraw(x, y, w, h);
    }
    cells(bytes, row, column, shown) {
      this.cellBytes.set(bytes);
      this.cursor = { row, column, shown };
      const typed = this.keysSinceCells;
      this.keysSinceCells = 0;
      if (this.onCells) this.onCells(typed);
    }
    rowText(r) {
      let row = '';
      for (let c = 0; c < 80; c += 1) row += kCp437[this.cellBytes[(r * 80 + c) * 2]];
      return row;
    }
    ended(status, report) {
      this.state = status === 0 ? 'ended' : 'failed';
      this.report = report;
      const box = document.getElementById('ended');
      document.getElementById('ended-text').textContent =
          status === 0 ? 'The session has ended.' : report;
      box.hidden = false;
      showKeys({ kind: -1, choices: '', anyKey: false });
      document.getElementById('again').focus();
    }
  }

  // Code page 437 as Unicode, for the text of the screen.
  const kCp437 = (() => {
    const low = '\u0000\u263A\u263B\u2665\u2666\u2663\u2660\u2022\u25D8\u25CB\u25D9\u2642\u2640' +
        '\u266A\u266B\u263C\u25BA\u25C4\u2195\u203C\u00B6\u00A7\u25AC\u21A8\u2191\u2193\u2192' +
        '\u2190\u221F\u2194\u25B2\u25BC';
    const high = '\u00C7\u00FC\u00E9\u00E2\u00E4\u00E0\u00E5\u00E7\u00EA\u00EB\u00E8\u00EF' +
        '\u00EE\u00EC\u00C4\u00C5\u00C9\u00E6\u00C6\u00F4\u00F6\u00F2\u00FB\u00F9\u00FF\u00D6' +
        '\u00DC\u00A2\u00A3\u00A5\u20A7\u0192\u00E1\u00ED\u00F3\u00FA\u00F1\u00D1\u00AA\u00BA' +
        '\u00BF\u2310\u00AC\u00BD\u00BC\u00A1\u00AB\u00BB\u2591\u2592\u2593\u2502\u2524\u2561' +
        '\u2562\u2556\u2555\u2563\u2551\u2557\u255D\u255C\u255B\u2510\u2514\u2534\u252C\u251C' +
        '\u2500\u253C\u255E\u255F\u255A\u2554\u2569\u2566\u2560\u2550\u256C\u2567\u2568\u2564' +
        '\u2565\u2559\u2558\u2552\u2553\u256B\u256A\u2518\u250C\u2588\u2584\u258C\u2590\u2580' +
        '\u03B1\u00DF\u0393\u03C0\u03A3\u03C3\u00B5\u03C4\u03A6\u0398\u03A9\u03B4\u221E\u03C6' +
        '\u03B5\u2229\u2261\u00B1\u2265\u2264\u2320\u2321\u00F7\u2248\u00B0\u2219\u00B7\u221A' +
        '\u207F\u00B2\u25A0\u00A0';
    const table = [...low];
    table[0] = ' ';
    for (let c = 32; c < 127; c += 1) table.push(String.fromCharCode(c));
    table.push('\u2302');
    return table.concat([...high]);
  })();

  const host = new Host();

  // --- Keyboard and the first gesture -------------------------------------------------------

  function onKeyDown(event) {
    host.speaker.start();
    if (event.target === typingInput) {
      onTypingKeyDown(event);
      return;
    }
    if (event.isComposing || event.keyCode === 229 || host.state !== 'running') return;
    const altGraph = event.getModifierState && event.getModifierState('AltGraph');
    if (event.metaKey || ((event.ctrlKey || event.altKey) && !altGraph)) return;  // the browser's
    const key = event.key;
    const single = [...key].length === 1;
    if (!single && !kNamedKeys.has(key)) return;  // Shift alone, dead keys and the like
    host.pushKey({ key, code: event.code || '', shift: event.shiftKey });
    if (!kBrowserKeys.has(key)) event.preventDefault();
  }
  window.addEventListener('keydown', onKeyDown);
  window.addEventListener('pointerdown', (event) => {
    host.speaker.start();
    if (event.pointerType === 'touch' && !keysWanted.decided) setKeysShown(true);
  });

  // --- Typing a line on the device's own keyboard -------------------------------------------

  // Soft keyboards compose text and send key code 229 in their key events: what they type is
  // read from the text field's input events instead, as the difference between its text before
  // and after (Backspaces for what went, the characters of what came), and Enter from the
  // form's submission. Every character becomes a key of the game.
  let typedValue = '';
  function onTypingKeyDown(event) {
    if (event.isComposing || event.keyCode === 229) return;
    const key = event.key;
    if (key === 'Enter') return;  // the form's submission
    if (key === 'Backspace') {
      // With nothing in the field there is no input event: the key itself goes to the game.
      if (typingInput.value === '') {
        host.pushKey({ key, code: 'Backspace', shift: false });
        event.preventDefault();
      }
      return;
    }
    if (event.metaKey || event.ctrlKey || event.altKey) return;
    if (kNamedKeys.has(key) && !kBrowserKeys.has(key)) {
      host.pushKey({ key, code: event.code || '', shift: event.shiftKey });
      event.preventDefault();
      if (key === 'Escape') clearTyping();  // the game's line is empty again
    }
  }
  typingInput.addEventListener('input', () => {
    const before = [...typedValue];
    const after = [...typingInput.value];
    let same = 0;
    while (same < before.length && same < after.length && before[same] === after[same]) same += 1;
    for (let i = same; i < before.length; i += 1) {
      host.pushKey({ key: 'Backspace', code: 'Backspace', shift: false });
    }
    for (const character of after.slice(same)) host.pushKey({ key: character, code: '', shift: false });
    typedValue = typingInput.value;
  });
  typingForm.addEventListener('submit', (event) => {
    event.preventDefault();
    host.pushKey({ key: 'Enter', code: 'Enter', shift: false });
    clearTyping();
  });
  // A tap on the screen while a name is asked for brings the device's keyboard back.
  screenBox.addEventListener('click', () => {
    if (!typingForm.hidden) typingInput.focus({ preventScroll: true });
  });
  function clearTyping() {
    typingInput.value = '';
    typedValue = '';
  }

  // --- The on-screen keys -------------------------------------------------------------------

  const keysWanted = { shown: false, decided: false };
  const kTouchScreen = matchMedia('(pointer: coarse)').matches ||
                       matchMedia('(any-pointer: coarse)').matches || navigator.maxTouchPoints > 0;

  function key(label, name, event, place) {
    return { label, name, event, place: place || '' };
  }
  const kEnterKey = key('Enter', 'Enter', { key: 'Enter', code: 'Enter' }, 'enter');
  const kBackspaceKey = key('\u232B', 'Backspace', { key: 'Backspace', code: 'Backspace' }, 'back');
  const kEscapeKey = key('Esc', 'Esc', { key: 'Escape', code: 'Escape' }, 'esc');
  function digitKey(d) {
    return key(String(d), String(d), { key: String(d), code: `Digit${d}` });
  }
  const kMinusKey = key('\u2212', 'Minus', { key: '-', code: 'Minus' });
  const kPointKey = key('.', 'Point', { key: '.', code: 'Period' });

  // The keys for what the game waits for, in reading order: the number pad as a pad, 7 8 9 on
  // top, with Esc, Backspace and Enter after it (a column of their own below the screen, a row
  // beside it).
  function keysFor(request) {
    if (request.kind === kNumberLine) {
      return [7, 8, 9, 4, 5, 6, 1, 2, 3].map(digitKey)
          .concat([kMinusKey, digitKey(0), kPointKey, kEscapeKey, kBackspaceKey, kEnterKey]);
    }
    if (request.kind === kTextLine) return [kEscapeKey, kBackspaceKey, kEnterKey];
    if (request.kind === kSingleKey) {
      if (request.choices.length === 0) {
        return [key('Go on', 'Go on', { key: 'Enter', code: 'Enter' }, 'wide')];
      }
      return [...request.choices].map((letter) =>
        key(letter, letter, { key: letter, code: `Key${letter}`, shift: true }));
    }
    return [];
  }

  // While the game waits for time alone (kNoKey) the keys rest: shown inactive, out of the
  // accessibility tree, a tap gives nothing. Keys typed on a keyboard queue as ever.
  let liveRequest = { kind: -1, choices: '', anyKey: false };
  let resting = false;
  let shownRequest = null;
  let shownLayout = null;
  function showKeys(request) {
    if (request.kind === kNoKey) {
      resting = true;
    } else {
      resting = false;
      liveRequest = request;
    }
    const layout = document.body.dataset.layout;
    const typing = !resting && liveRequest.kind === kTextLine;
    const fresh = liveRequest !== shownRequest;
    if (fresh || layout !== shownLayout) {
      shownRequest = liveRequest;
      shownLayout = layout;
      const keys = keysFor(liveRequest);
      keysBox.replaceChildren(...keys.map((k) => {
        const button = document.createElement('button');
        button.type = 'button';
        button.className =
            ['key', k.place, k.label.length > 2 ? 'word' : ''].filter((c) => c).join(' ');
        button.textContent = k.label;
        if (k.name !== k.label) button.setAttribute('aria-label', k.name);
        // Taps and clicks leave the focus where it is (on the text field while typing).
        button.addEventListener('pointerdown', (event) => event.preventDefault());
        button.addEventListener('click', () => {
          host.speaker.start();
          if (resting) return;
          const typingNow = liveRequest.kind === kTextLine;
          // Text still being composed is committed (and sent) before the line ends.
          if (typingNow && k.event.key === 'Enter') typingInput.blur();
          host.pushKey({ key: k.event.key, code: k.event.code, shift: !!k.event.shift });
          if (typingNow && k.event.key === 'Enter') clearTyping();
          if (typingNow && k.event.key === 'Escape') clearTyping();
          if (typingNow && k.event.key === 'Backspace') {
            // The game's line lost its last character: so does the field's mirror of it.
            const chars = [...typedValue];
            chars.pop();
            typedValue = chars.join('');
            typingInput.value = typedValue;
          }
        });
        return button;
      }));
      keysBox.dataset.kind = ['key', 'number', 'text'][liveRequest.kind] || 'none';
      const columns = belowColumns(liveRequest.kind, keys.length);
      keysBox.style.setProperty('--columns', String(columns));
      document.body.dataset.keyRows =
          String(layout === 'below' ? Math.ceil(keys.length / columns) : keyRows(keys.length));
    }
    keysBox.classList.toggle('resting', resting);
    keysBox.inert = resting;
    if (resting) keysBox.setAttribute('aria-hidden', 'true');
    else keysBox.removeAttribute('aria-hidden');
    for (const button of keysBox.children) button.disabled = resting;
    const wasTyping = !typingForm.hidden;
    typingForm.hidden = !typing || layout === 'plain';
    if (typing && !typingForm.hidden && (fresh || !wasTyping)) {
      clearTyping();
      typingInput.focus({ preventScroll: true });  // raises the soft keyboard where it may
    } else if (!typing && wasTyping) {
      clearTyping();
      typingInput.blur();
    }
  }
  host.onRequest = (request) => showKeys(request);

  // Rows of keys beside the screen: three to a row (one Go on key across).
  function keyRows(count) { return Math.ceil(count / 3); }
  // Keys to a row below the screen: the pad in four columns, up to eight letters in rows of
  // four, more in rows of seven.
  function belowColumns(kind, count) {
    if (kind === kNumberLine) return 4;
    return count > 8 ? 7 : Math.max(1, Math.min(count, 4));
  }

  function setKeysShown(shown) {
    keysWanted.shown = shown;
    keysWanted.decided = true;
    fit();
  }
  showKeysButton.addEventListener('pointerdown', (event) => event.preventDefault());
  showKeysButton.addEventListener('click', () => setKeysShown(!keysWanted.shown));

  // --- Fitting the screen to the page -------------------------------------------------------

  // The layout comes from the page's size and whether the keys are shown alone: nothing is
  // measured, so a fit never changes what it fits to. CSS pixels throughout.
  const kGap = 4;             // between keys, and around them
  const kMinKey = 44;         // the least a key is each way, for a finger
  const kBesideKeyMax = 64;   // keys beside the screen at the most
  const kBelowKeyMax = 96;    // and below it
  const kBesideRows = 5;      // the most rows of keys beside the screen: the pad, A to M
  const kBarHeight = 44;      // the row of the page's own buttons under the keys
  const kPlainBarHeight = 40; // and their bar under the screen when no keys are shown
  const kLeastPanel = 3 * kMinKey + 4 * kGap;  // beside: three narrow keys

  // The part of the frame to show in a box and its scale: the whole frame while its rows are
  // comfortable, else the text area with a narrow rim of the border while rows stay readable.
  function partFor(width, height) {
    const whole = Math.min(width / kWholeFrame.width, height / kWholeFrame.height);
    if (whole * kCellHeight >= kComfortableRowPx) return { part: kWholeFrame, scale: whole };
    const rim = Math.min(width / kTextArea.width, height / kTextArea.height);
    if (rim * kCellHeight >= kMinRowPx) return { part: kTextArea, scale: rim };
    return null;
  }

  // The layout for a page of width x height with the keys shown or not: where the screen and
  // the keys go, the part of the frame and its scale; or the notice ('turn' or 'small').
  function layoutFor(width, height, keysShown) {
    if (!keysShown) {
      const found = partFor(width, height - kPlainBarHeight);
      if (found) return { mode: 'plain', ...found, screenHeight: height - kPlainBarHeight };
      return { mode: 'plain', notice: kTouchScreen && width < height ? 'turn' : 'small' };
    }
    if (width >= height) {
      // Beside: up to five rows of keys and the bar in the height; the keys three to a row as
      // narrow as a finger allows, wider (up to square) where the screen cannot use the room.
      const rowsHeight = height - 2 * kGap - kBarHeight - kGap;
      const keyHeight = Math.min(kBesideKeyMax,
                                 Math.floor((rowsHeight - (kBesideRows - 1) * kGap) / kBesideRows));
      if (keyHeight < kMinKey) return { mode: 'beside', notice: 'small' };
      const squarePanel = 3 * keyHeight + 4 * kGap;
      let found = partFor(width - squarePanel, height);
      let panel = squarePanel;
      if (!found || found.part !== kWholeFrame) {
        found = partFor(width - kLeastPanel, height);
        if (!found) return { mode: 'beside', notice: 'small' };
        const screenWidth = Math.ceil(found.part.width * found.scale);
        panel = Math.max(kLeastPanel, Math.min(squarePanel, width - screenWidth));
      }
      const keyWidth = Math.floor((panel - 4 * kGap) / 3);
      return { mode: 'beside', ...found, panel, keyWidth, keyHeight };
    }
    // Below: a phone held upright is too narrow for the 80 columns; a tablet's screen takes
    // the width and the keys the height left, the pad's four rows filling it.
    if (width < kLeastPortraitWidth) return { mode: 'below', notice: 'turn' };
    const leastPanel = 2 * kGap + 4 * kMinKey + 3 * kGap + kGap + kBarHeight;
    const found = partFor(width, height - leastPanel);
    if (!found) return { mode: 'below', notice: 'small' };
    const screenHeight = Math.ceil(found.part.height * found.scale);
    const rowsHeight = height - screenHeight - 2 * kGap - kBarHeight - kGap;
    const keyHeight = Math.min(kBelowKeyMax, Math.floor((rowsHeight - 3 * kGap) / 4));
    const panel = 2 * kGap + 4 * keyHeight + 3 * kGap + kGap + kBarHeight;
    return { mode: 'below', ...found, panel, keyHeight, screenHeight: height - panel };
  }

  let shown = { mode: 'plain', notice: 'small' };
  let shownPart = kWholeFrame;
  let deviceScale = 1;
  let shownKey = '';

  function fit() {
    const width = window.innerWidth;
    const height = window.innerHeight;
    const keysShown = keysWanted.decided ? keysWanted.shown : kTouchScreen;
    keysWanted.shown = keysShown;
    const ratio = window.devicePixelRatio || 1;
    const layout = layoutFor(width, height, keysShown);
    // A soft keyboard that shrinks the page while a name is typed: the screen stays as it was
    // (hiding the text field would close the keyboard again).
    if (layout.notice && document.activeElement === typingInput) return;
    const fitted = JSON.stringify([layout, ratio]);
    if (fitted === shownKey) return;
    shownKey = fitted;
    shown = layout;

    showKeysButton.textContent = keysShown ? 'Hide keys' : 'Show keys';
    showKeysButton.setAttribute('aria-pressed', String(keysShown));
    document.body.dataset.layout = layout.mode;
    const style = document.body.style;
    style.setProperty('--panel', layout.panel ? `${layout.panel}px` : '');
    style.setProperty('--key-width', layout.keyWidth ? `${layout.keyWidth}px` : '');
    style.setProperty('--key-height', layout.keyHeight ? `${layout.keyHeight}px` : '');
    screenBox.style.height = layout.screenHeight ? `${layout.screenHeight}px` : '';
    showKeys(resting ? { kind: kNoKey } : liveRequest);

    const notice = !!layout.notice;
    rotateBox.hidden = !notice;
    canvas.hidden = notice;
    document.body.classList.toggle('rotate', notice);
    if (notice) {
      document.getElementById('rotate-text').textContent = layout.notice === 'turn'
        ? 'Turn the device sideways to play. The game waits for you.'
        : kTouchScreen ? 'The screen is too small for the game here. The game waits for you.'
        : 'Make the window larger to play. The game waits for you.';
      return;
    }
    let scale = layout.scale * ratio;  // device pixels a frame pixel
    // A whole multiple that keeps nearly all the size keeps every pixel a square block.
    if (Math.floor(scale) >= 1 && Math.floor(scale) / scale >= 0.95) scale = Math.floor(scale);
    shownPart = layout.part;
    deviceScale = scale;
    // Whole device pixels, never more than the part covers: the last column and row are
    // painted whole.
    canvas.width = Math.floor(shownPart.width * scale + 1e-6);
    canvas.height = Math.floor(shownPart.height * scale + 1e-6);
    canvas.style.width = `${canvas.width / ratio}px`;
    canvas.style.height = `${canvas.height / ratio}px`;
    dirty = null;
    paintAll = true;
    paint();
  }

  // Draws the shown part of the frame on the canvas, where it changed: whole multiples pixel for
  // pixel; any other size from the next whole multiple up, smoothed down, so that the glyphs
  // stay crisp. `dirty` is a rectangle of the frame (all of it after a new fit).
  let dirty = null;
  function paint() {
    const part = shownPart;
    const area = dirty || kWholeFrame;
    dirty = null;
    // The changed rectangle in the shown part's pixels, one pixel wider all round for the
    // smoothing's reach.
    const left = Math.max(0, area.x - part.x - 1);
    const top = Math.max(0, area.y - part.y - 1);
    const right = Math.min(part.width, area.x + area.width - part.x + 1);
    const bottom = Math.min(part.height, area.y + area.height - part.y + 1);
    if (right <= left || bottom <= top) return;
    const scale = deviceScale;
    if (Number.isInteger(scale)) {
      context.imageSmoothingEnabled = false;
      context.drawImage(frame, part.x + left, part.y + top, right - left, bottom - top,
                        left * scale, top * scale, (right - left) * scale, (bottom - top) * scale);
      return;
    }
    const whole = Math.ceil(scale);
    if (enlarged.width !== part.width * whole || enlarged.height !== part.height * whole) {
      enlarged.width = part.width * whole;
      enlarged.height = part.height * whole;
      paintAll = true;
    }
    const enlargedContext = enlarged.getContext('2d', { alpha: false });
    enlargedContext.imageSmoothingEnabled = false;
    const [el, et, er, eb] = paintAll ? [0, 0, part.width, part.height] : [left, top, right, bottom];
    paintAll = false;
    enlargedContext.drawImage(frame, part.x + el, part.y + et, er - el, eb - et,
                              el * whole, et * whole, (er - el) * whole, (eb - et) * whole);
    // Whole device pixels of the canvas, and exactly the part of the enlarged frame they show:
    // the canvas's last column and row take the enlarged frame's last, never past it.
    const across = canvas.width / part.width;
    const down = canvas.height / part.height;
    const x0 = Math.floor(left * across);
    const y0 = Math.floor(top * down);
    const x1 = Math.min(canvas.width, Math.ceil(right * across));
    const y1 = Math.min(canvas.height, Math.ceil(bottom * down));
    const sx = enlarged.width / canvas.width;
    const sy = enlarged.height / canvas.height;
    const sourceRight = x1 === canvas.width ? enlarged.width : x1 * sx;
    const sourceBottom = y1 === canvas.height ? enlarged.height : y1 * sy;
    context.imageSmoothingEnabled = true;
    context.imageSmoothingQuality = 'high';
    context.drawImage(enlarged, x0 * sx, y0 * sy, sourceRight - x0 * sx, sourceBottom - y0 * sy,
                      x0, y0, x1 - x0, y1 - y0);
  }
  let paintAll = true;
  let paintPending = false;
  host.onDraw = (x, y, w, h) => {
    if (dirty) {
      const right = Math.max(dirty.x + dirty.width, x + w);
      const bottom = Math.max(dirty.y + dirty.height, y + h);
      dirty.x = Math.min(dirty.x, x);
      dirty.y = Math.min(dirty.y, y);
      dirty.width = right - dirty.x;
      dirty.height = bottom - dirty.y;
    } else {
      dirty = { x, y, width: w, height: h };
    }
    if (paintPending) return;
    paintPending = true;
    requestAnimationFrame(() => {
      paintPending = false;
      paint();
    });
  };
  window.addEventListener('resize', fit);
  window.addEventListener('orientationchange', fit);
  document.addEventListener('fullscreenchange', fit);

  const fullScreenButton = document.getElementById('fullscreen');
  if (!document.fullscreenEnabled) fullScreenButton.hidden = true;
  fullScreenButton.addEventListener('click', () => {
    fullScreenButton.blur();  // Enter and Space belong to the game, not to the button
    if (document.fullscreenElement) document.exitFullscreen();
    else document.getElementById('app').requestFullscreen().catch(() => {});
  });
  document.getElementById('again').addEventListener('click', reload);
  document.getElementById('reload').addEventListener('click', reload);

  // --- A new build ----------------------------------------------------------------------------

  // A new build's service worker fetches its files and waits: the page offers to reload,
  // outside the game's screen, and never reloads by itself.
  let newWorker = null;
  function offerUpdate(worker) {
    newWorker = worker;
    document.body.dataset.update = 'ready';
    document.getElementById('update').hidden = false;
  }
  function reload() {
    if (!newWorker) {
      window.location.reload();
      return;
    }
    navigator.serviceWorker.addEventListener('controllerchange', () => window.location.reload());
    newWorker.postMessage('take over');
  }
  function watchForUpdates(registration) {
    const installed = (worker) => worker && worker.state === 'installed' &&
                                  navigator.serviceWorker.controller !== null;
    const watch = (worker) => {
      if (!worker) return;
      worker.addEventListener('statechange', () => { if (installed(worker)) offerUpdate(worker); });
    };
    if (installed(registration.waiting)) offerUpdate(registration.waiting);
    watch(registration.installing);
    registration.addEventListener('updatefound', () => watch(registration.installing));
  }

  // --- The screen as text -------------------------------------------------------------------

  // The 25 rows in the accessibility tree, and what the game wrote since it last waited said
  // through the polite live region: rows that changed, but not the echo of keys just typed
  // (a screen reader speaks those itself).
  const rowElements = [];
  const shownRows = [];
  for (let r = 0; r < 25; r += 1) {
    const element = document.createElement('div');
    rowsBox.append(element);
    rowElements.push(element);
    shownRows.push(' '.repeat(80));
  }
  // A row as read: single letters each followed by one blank are the word they spell, and a
  // letter in brackets begins the word in small letters after it ("[S] u b t r a c t" is
  // "[S] Subtract"). The picture keeps the spacing.
  function spoken(text) {
    return text.replace(/(?<![^ ])[A-Za-z](?: [A-Za-z](?![^ ]))+/g, (run) => run.replace(/ /g, ''))
        .replace(/\[([A-Z])\] ([a-z])/g, '[$1] $1$2');
  }
  host.onCells = (typed) => {
    const said = [];
    for (let r = 0; r < 25; r += 1) {
      const text = host.rowText(r);
      const before = shownRows[r];
      if (text === before) continue;
      shownRows[r] = text;
      rowElements[r].textContent = spoken(text.trimEnd());
      // The echo: no more cells of the cursor's row changed than keys were typed.
      let changed = 0;
      for (let c = 0; c < text.length; c += 1) if (text[c] !== before[c]) changed += 1;
      const echo = typed > 0 && r === host.cursor.row - 1 && changed <= typed;
      if (!echo && text.trim() !== '') said.push(spoken(text.trim()).replace(/\s{2,}/g, '  '));
    }
    if (said.length > 0) saidBox.textContent = said.join('\n');
  };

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
    get request() { return { ...host.request }; },
    get shown() {
      return { part: { ...shownPart }, scale: deviceScale, layout: document.body.dataset.layout,
               notice: shown.notice || null };
    },
    get resting() { return resting; },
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
    // The frame as the renderer drew it (704 x 528 RGBA).
    frame(x = 0, y = 0, w = kFrameWidth, h = kFrameHeight) {
      return frameContext.getImageData(x, y, w, h).data;
    },
  };

  // --- Start --------------------------------------------------------------------------------

  fit();
  if ('serviceWorker' in navigator && window.isSecureContext) {
    // Every file of the site for use with no network (service-worker.js).
    navigator.serviceWorker.register('service-worker.js').then(watchForUpdates).catch(() => {});
  }
  if (kTouchScreen) hint.textContent = 'Tap the keys to play. The first tap turns the sound on.';
  host.state = 'running';
  createZorbley({ host }).catch((error) => {
    host.state = 'failed';
    host.report = String(error);
    document.getElementById('ended-text').textContent = 'The game could not start: ' + error;
    document.getElementById('ended').hidden = false;
  });
})();
