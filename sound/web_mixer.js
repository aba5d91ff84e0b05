// The page's side of the browser mixer (sound/web_mixer.cpp): sounds as audio buffers, eight
// channels and the music on the browser's audio. Browsers let a page's audio start only after
// a key or a touch (the page resumes the context then); until it runs nothing plays, and music
// asked for meanwhile starts with it.
mergeInto(LibraryManager.library, {
  $quorvexAudio: {
    context: null,
    sounds: {},          // number -> AudioBuffer, or null while the browser decodes it
    next: 1,
    channels: [],        // per channel: {source, gain, sound, waiting}
    music: null,         // {sound, source, gain}
    musicGain: 1,
    plays: 0,            // sounds started, for the page's tests
    ensureChannel: function (c) {
      if (!quorvexAudio.channels[c]) quorvexAudio.channels[c] = { source: null, sound: 0, waiting: false };
      return quorvexAudio.channels[c];
    },
    running: function () {
      return quorvexAudio.context !== null && quorvexAudio.context.state === 'running';
    },
    startSource: function (buffer, gainValue, loop) {
      var context = quorvexAudio.context;
      var source = context.createBufferSource();
      source.buffer = buffer;
      source.loop = loop;
      var gain = context.createGain();
      gain.gain.value = gainValue;
      source.connect(gain);
      gain.connect(context.destination);
      source.start();
      quorvexAudio.plays++;
      return { source: source, gain: gain };
    },
    stopSource: function (playing) {
      if (!playing || !playing.source) return;
      playing.source.onended = null;
      try { playing.source.stop(); } catch (e) {}
      playing.source.disconnect();
      playing.source = null;
    },
    // A channel asked to play a sound still being decoded starts when the decoding is done.
    startChannel: function (c, sound, gainValue) {
      var channel = quorvexAudio.ensureChannel(c);
      quorvexAudio.stopSource(channel);
      channel.sound = sound;
      channel.gainValue = gainValue;
      channel.waiting = false;
      var buffer = quorvexAudio.sounds[sound];
      if (buffer === null) {
        channel.waiting = true;
        return;
      }
      if (!buffer || !quorvexAudio.running()) return;
      var started = quorvexAudio.startSource(buffer, gainValue, false);
      channel.source = started.source;
      started.source.onended = function () { if (channel.source === started.source) channel.source = null; };
    },
    startMusic: function () {
      var music = quorvexAudio.music;
      if (!music || music.source) return;
      var buffer = quorvexAudio.sounds[music.sound];
      // Music waiting for the page's audio starts with it.
      if (!buffer || !quorvexAudio.running()) return;
      var started = quorvexAudio.startSource(buffer, quorvexAudio.musicGain, true);
      music.source = started.source;
      music.gain = started.gain;
    },
    decoded: function (sound) {
      quorvexAudio.channels.forEach(function (channel, c) {
        if (channel && channel.waiting && channel.sound === sound) {
          quorvexAudio.startChannel(c, sound, channel.gainValue);
        }
      });
      if (quorvexAudio.music && quorvexAudio.music.sound === sound) quorvexAudio.startMusic();
    },
  },

  quorvex_audio_open__deps: ['$quorvexAudio'],
  quorvex_audio_open: function () {
    if (quorvexAudio.context) return 1;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context) return 0;
    try {
      quorvexAudio.context = new Context({ sampleRate: 44100 });
    } catch (e) {
      return 0;
    }
    // The page resumes the context at the first key or touch (host/web/index.html).
    quorvexAudio.context.onstatechange = function () { quorvexAudio.startMusic(); };
    Module.quorvexAudio = quorvexAudio;
    return 1;
  },

  quorvex_audio_close__deps: ['$quorvexAudio'],
  quorvex_audio_close: function () {
    quorvexAudio.channels.forEach(quorvexAudio.stopSource);
    quorvexAudio.stopSource(quorvexAudio.music);
    quorvexAudio.music = null;
    if (quorvexAudio.context) quorvexAudio.context.close();
    quorvexAudio.context = null;
  },

  // Samples channel after channel, as floats.
  quorvex_audio_buffer__deps: ['$quorvexAudio'],
  quorvex_audio_buffer: function (samples, channels, frames, rate) {
    var buffer;
    try {
      buffer = quorvexAudio.context.createBuffer(channels, frames, rate);
    } catch (e) {
      return 0;
    }
    for (var c = 0; c < channels; c++) {
      buffer.copyToChannel(HEAPF32.subarray((samples >> 2) + c * frames, (samples >> 2) + (c + 1) * frames), c);
    }
    var sound = quorvexAudio.next++;
    quorvexAudio.sounds[sound] = buffer;
    return sound;
  },

  // The browser's decoder, for what is not WAV: the sound exists at once and has its samples
  // later. One that decodes past `limit` bytes of samples, or not at all, stays silent.
  quorvex_audio_decode__deps: ['$quorvexAudio'],
  quorvex_audio_decode: function (bytes, size, limit) {
    var sound = quorvexAudio.next++;
    quorvexAudio.sounds[sound] = null;
    var copy = HEAPU8.slice(bytes, bytes + size).buffer;
    quorvexAudio.context.decodeAudioData(copy).then(function (buffer) {
      if (!(sound in quorvexAudio.sounds)) return;
      if (buffer.length * buffer.numberOfChannels * 4 > limit) {
        delete quorvexAudio.sounds[sound];
        return;
      }
      quorvexAudio.sounds[sound] = buffer;
      quorvexAudio.decoded(sound);
    }, function () {
      delete quorvexAudio.sounds[sound];
    });
    return sound;
  },

  quorvex_audio_free__deps: ['$quorvexAudio'],
  quorvex_audio_free: function (sound) {
    delete quorvexAudio.sounds[sound];
  },

  quorvex_audio_play__deps: ['$quorvexAudio'],
  quorvex_audio_play: function (channel, sound, gain) {
    quorvexAudio.startChannel(channel, sound, gain);
  },

  quorvex_audio_playing__deps: ['$quorvexAudio'],
  quorvex_audio_playing: function (c) {
    var channel = quorvexAudio.channels[c];
    if (!channel || !quorvexAudio.running()) return 0;
    return channel.source || channel.waiting ? 1 : 0;
  },

  quorvex_audio_stop__deps: ['$quorvexAudio'],
  quorvex_audio_stop: function (c) {
    var channel = quorvexAudio.channels[c];
    if (!channel) return;
    quorvexAudio.stopSource(channel);
    channel.waiting = false;
  },

  // Sound 0 stops the music.
  quorvex_audio_music__deps: ['$quorvexAudio'],
  quorvex_audio_music: function (sound, gain) {
    quorvexAudio.stopSource(quorvexAudio.music);
    quorvexAudio.music = sound ? { sound: sound, source: null, gain: null } : null;
    quorvexAudio.musicGain = gain;
    quorvexAudio.startMusic();
  },

  quorvex_audio_music_gain__deps: ['$quorvexAudio'],
  quorvex_audio_music_gain: function (gain) {
    quorvexAudio.musicGain = gain;
    if (quorvexAudio.music && quorvexAudio.music.gain) quorvexAudio.music.gain.gain.value = gain;
  },
});
