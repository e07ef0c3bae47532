// SPDX-License-Identifier: GPL-2.0-or-later
// Sound that left the page: a PulseAudio server of this test's own (user mode, in a temporary
// folder, a null sink as its only output), its sink's monitor recorded with parec, and the
// recording cut into notes by their pitch (rising zero crossings in 10 ms windows).
import { spawn, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const kRate = 48000;
const kWindow = kRate / 100;  // 10 ms
const kTimerHz = 1193182;
export const kTickMs = (65536 * 1000) / kTimerHz;

export function missingSoundTools() {
  const onPath = (p) => (process.env.PATH || '').split(':').some((d) => existsSync(join(d, p)));
  const missing = ['pulseaudio', 'parec', 'pactl'].filter((p) => !onPath(p));
  return missing.length === 0 ? null : `no ${missing.join(', ')} (PulseAudio)`;
}

// The pitch the speaker sounds for a note of `hertz`: the timer's divisor, rounded down.
export function speakerHertz(hertz) {
  return kTimerHz / Math.max(36, Math.floor(kTimerHz / hertz));
}

// A PulseAudio server for this test only; env is what a client needs to reach it.
export async function startSoundServer() {
  const folder = mkdtempSync(join(tmpdir(), 'zorbley-pulse-'));
  const socket = join(folder, 'native');
  const env = {
    ...process.env, HOME: folder, XDG_RUNTIME_DIR: folder, XDG_CONFIG_HOME: join(folder, 'config'),
    PULSE_RUNTIME_PATH: join(folder, 'runtime'), PULSE_STATE_PATH: join(folder, 'state'),
  };
  // As root too: a user-mode server whose only clients are this test's. It ends by itself
  // 20 s after the last client went, should the test be ended before it could stop it.
  const server = spawn('pulseaudio', [
    '-n', '--daemonize=no', '--system=no', '--use-pid-file=no', '--exit-idle-time=20',
    '--disable-shm=yes', '--log-target=stderr', '--log-level=error',
    '-L', `module-null-sink sink_name=zorbley rate=${kRate} channels=1`,
    '-L', `module-native-protocol-unix socket=${socket} auth-anonymous=1`,
  ], { env, stdio: ['ignore', 'ignore', 'pipe'] });
  let said = '';
  server.stderr.on('data', (d) => { said += d; });
  const exited = new Promise((done) => server.once('exit', done));
  server.once('error', (error) => { said += String(error); });
  const clientEnv = { PULSE_SERVER: `unix:${socket}` };
  const stop = async () => {
    if (server.exitCode === null && server.signalCode === null) server.kill('SIGTERM');
    const late = setTimeout(() => server.kill('SIGKILL'), 5000);
    await exited;
    clearTimeout(late);
    rmSync(folder, { recursive: true, force: true });
  };
  // Up once pactl reaches it.
  const deadline = Date.now() + 10000;
  for (;;) {
    const info = spawnSync('pactl', ['info'], { env: { ...env, ...clientEnv }, timeout: 5000 });
    if (info.status === 0) break;
    if (Date.now() > deadline || server.exitCode !== null) {
      await stop();
      throw new Error(`PulseAudio did not start in 10 s: ${said}`);
    }
    await new Promise((done) => setTimeout(done, 50));
  }
  return {
    env: clientEnv,
    // Records the sink's monitor until stop(), which gives the samples (16-bit, mono).
    record() {
      const parec = spawn('parec', ['--device=zorbley.monitor', '--raw', '--format=s16le',
                                    `--rate=${kRate}`, '--channels=1', '--latency-msec=20'],
                          { env: { ...env, ...clientEnv }, stdio: ['ignore', 'pipe', 'pipe'] });
      const chunks = [];
      parec.stdout.on('data', (d) => chunks.push(d));
      const ended = new Promise((done) => parec.once('exit', done));
      const samples = () => {
        const bytes = Buffer.concat(chunks);
        return new Int16Array(bytes.buffer, bytes.byteOffset, Math.floor(bytes.length / 2));
      };
      return {
        samples,
        async stop() {
          if (parec.exitCode === null) parec.kill('SIGTERM');
          await ended;
          return samples();
        },
      };
    },
    stop,
  };
}

// The notes of a recording: runs of windows loud enough and of one pitch (within 1.5 %), a
// gap of up to 30 ms inside a note forgiven. Each note: its pitch (the median of its windows),
// its start and how long it sounded in ms. Bits shorter than 60 ms (the shortest note of a
// tune lasts 220) are left out, and the parts of a note that a gap of up to 1 s cut in two
// are one note again: a machine short of time drops audio blocks, and the browser's stream
// goes on where it stopped (no two notes of a tune in a row have one pitch).
export function notesOf(samples) {
  const windows = [];
  for (let start = 0; start + kWindow <= samples.length; start += kWindow) {
    let energy = 0;
    const crossings = [];
    for (let n = start; n < start + kWindow; n += 1) {
      energy += samples[n] * samples[n];
      if (n > start && samples[n - 1] < 0 && samples[n] >= 0) {
        crossings.push(n - samples[n] / (samples[n] - samples[n - 1]));
      }
    }
    const loud = Math.sqrt(energy / kWindow) > 1000;
    const hertz = loud && crossings.length >= 3
      ? (kRate * (crossings.length - 1)) / (crossings.at(-1) - crossings[0]) : 0;
    windows.push(hertz);
  }
  const notes = [];
  let note = null;
  let quiet = 0;
  windows.forEach((hertz, i) => {
    const ms = (i * kWindow * 1000) / kRate;
    if (hertz > 0 && note && Math.abs(hertz - note.pitches[0]) / note.pitches[0] < 0.015) {
      note.pitches.push(hertz);
      note.end = ms + 10;
      quiet = 0;
      return;
    }
    if (hertz === 0 && note && quiet < 3) {
      quiet += 1;
      return;
    }
    if (note) notes.push(note);
    note = hertz > 0 ? { pitches: [hertz], start: ms, end: ms + 10 } : null;
    quiet = 0;
  });
  if (note) notes.push(note);
  // Parts of one pitch joined across the gaps, and across the bits of a glitch between them.
  const joined = [];
  for (const n of notes) {
    n.ms = n.end - n.start;
    let last = joined.length - 1;
    while (last >= 0 && joined[last].ms < 60) last -= 1;
    const before = joined[last];
    if (before && n.start - before.end <= 1000 &&
        Math.abs(n.pitches[0] - before.pitches[0]) / before.pitches[0] < 0.015) {
      joined.splice(last + 1);
      before.pitches.push(...n.pitches);
      before.end = n.end;
      before.ms += n.ms;
    } else {
      joined.push(n);
    }
  }
  return joined.filter((n) => n.ms >= 60).map((n) => {
    const sorted = [...n.pitches].sort((a, b) => a - b);
    return { hertz: sorted[Math.floor(sorted.length / 2)], at: n.start, ms: n.ms };
  });
}

// Where `tune` ([hertz, ticks] notes) stands in `notes`, from `from` on: the index of its first
// note, or -1. Each note at its pitch within 1 %, and its length within a quarter (a note
// one tick longer or shorter than four is told apart).
export function findTune(notes, tune, from = 0) {
  for (let i = from; i + tune.length <= notes.length; i += 1) {
    if (tune.every(([hertz, ticks], k) => {
      const want = speakerHertz(hertz);
      const ms = ticks * kTickMs;
      return Math.abs(notes[i + k].hertz - want) / want < 0.01 &&
             Math.abs(notes[i + k].ms - ms) <= ms / 4;
    })) return i;
  }
  return -1;
}
