// SPDX-License-Identifier: GPL-2.0-or-later
// The speaker on the audio thread: tone changes arrive as [frame, divisor] pairs, each taking
// effect on its own frame of the audio clock; the band-limited square wave comes from the
// speaker module (speaker.wasm), the same synthesiser as the desktop sound.
class ZorbleySpeaker extends AudioWorkletProcessor {
  constructor(options) {
    super();
    this.changes = [];
    this.module = null;
    this.block = null;
    this.port.onmessage = (message) => {
      for (const change of message.data) this.changes.push(change);
    };
    const imports = { wasi_snapshot_preview1: { proc_exit() {} } };
    WebAssembly.instantiate(options.processorOptions.wasm, imports).then(({ instance }) => {
      const module = instance.exports;
      if (module._initialize) module._initialize();
      module.speakerStart();
      this.block = new Float32Array(module.memory.buffer, module.speakerBlock(), 128);
      this.module = module;
      this.port.postMessage({ ready: true });
    }, (error) => this.port.postMessage({ error: String(error) }));
  }

  process(inputs, outputs) {
    const out = outputs[0][0];
    if (!this.module) return true;
    const first = currentFrame;
    let done = 0;
    while (done < out.length) {
      // Changes due by this frame (late ones at once), then samples up to the next change.
      while (this.changes.length > 0 && this.changes[0][0] <= first + done) {
        this.module.speakerSetTone(this.changes.shift()[1]);
      }
      let count = Math.min(out.length - done, 128);
      if (this.changes.length > 0) count = Math.min(count, this.changes[0][0] - (first + done));
      this.module.speakerRender(count);
      out.set(this.block.subarray(0, count), done);
      done += count;
    }
    for (let channel = 1; channel < outputs[0].length; channel += 1) outputs[0][channel].set(out);
    return true;
  }
}

registerProcessor('zorbley-speaker', ZorbleySpeaker);
