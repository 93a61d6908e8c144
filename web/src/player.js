// The player of the selected row: the service's waveform peaks drawn by wavesurfer.js over an
// <audio> element that streams the recording with byte ranges, so the browser seeks anywhere
// without fetching the whole file. Selecting a row prepares it (name, waveform); Enter, a double
// click or Play plays it.
import WaveSurfer from 'wavesurfer.js';
import './player.css';
import { button, element } from './elements.js';
import { format } from './texts.js';

const kSkipSeconds = 5;
const kSpeeds = [0.5, 0.75, 1, 1.25, 1.5, 1.75, 2];
const kMostPoints = 20000;

// The page's rules for wavesurfer's shadow root, laid over the inline <style> wavesurfer puts
// there (which the service's Content-Security-Policy allows by its hash) as a constructed sheet.
const kWaveRules = `
  :host { user-select: none; min-width: 1px; }
  :host .scroll { overflow: hidden; width: 100%; position: relative; }
  :host .wrapper { position: relative; overflow: visible; z-index: 2; }
  :host .canvases { min-height: var(--wave-height); pointer-events: none; }
  :host .canvases > div { position: relative; }
  :host canvas { display: block; position: absolute; top: 0; image-rendering: pixelated; }
  :host .progress { pointer-events: none; position: absolute; z-index: 2; top: 0; left: 0;
    width: 0; height: 100%; overflow: hidden; }
  :host .progress > div { position: relative; }
  :host .cursor { pointer-events: none; position: absolute; z-index: 5; top: 0; left: 0;
    height: 100%; border-radius: 2px; }
`;

/** Seconds as m:ss, or h:mm:ss from an hour on. */
export function clockText(seconds) {
  const whole = Number.isFinite(seconds) ? Math.max(0, Math.floor(seconds)) : 0;
  const two = (n) => String(n).padStart(2, '0');
  const hours = Math.floor(whole / 3600);
  const minutes = Math.floor(whole / 60) % 60;
  const rest = `${two(whole % 60)}`;
  return hours > 0 ? `${hours}:${two(minutes)}:${rest}` : `${minutes}:${rest}`;
}

/** Whether the row is a WAV recording, which the service neither draws nor plays. */
export function isWav(row) {
  return /\.wav$/i.test(row?.recordFile ?? '');
}

/** The recording's file name, without its folders. */
export function recordingName(row) {
  return (row?.recordFile ?? '').split(/[\\/]/).pop();
}

class Player {
  constructor(slot, app) {
    this.app = app;
    this.row = null;
    this.generation = 0; // a newer selection makes older answers stale
    this.build(slot);
    this.keys = new PlayerKeys(this);
  }

  build(slot) {
    this.section = element('section', { class: 'player', 'data-label': 'player', hidden: '' });
    this.name = element('p', { class: 'player-name', 'data-value': '' });
    this.wave = element('div', {
      class: 'player-wave',
      role: 'slider',
      tabindex: '0',
      'data-label': 'playerPosition',
      'aria-valuemin': '0',
    });
    this.message = element('p', { class: 'player-message', role: 'alert' });
    this.audio = element('audio', { preload: 'none' });
    this.section.append(this.name, this.wave, this.message, this.buildControls(), this.audio);
    slot.append(this.section);
    this.connectAudio();
  }

  buildControls() {
    const skip = { labelled: true, className: 'player-skip' };
    this.back = button('playerBack', () => this.skip(-kSkipSeconds), skip);
    this.back.textContent = `−${kSkipSeconds}`;
    this.playButton = button('play', () => this.toggle(), {
      labelled: true,
      className: 'player-play primary',
    });
    this.forward = button('playerForward', () => this.skip(kSkipSeconds), skip);
    this.forward.textContent = `+${kSkipSeconds}`;
    this.speed = element('select', { class: 'player-speed', 'data-label': 'playerSpeed' });
    for (const speed of kSpeeds) this.speed.append(new Option(`${speed}×`, String(speed)));
    this.speed.value = '1';
    this.time = element('span', { class: 'player-time', 'aria-hidden': 'true' });
    this.speed.addEventListener('change', () => this.setSpeed(Number(this.speed.value)));
    return element('div', { class: 'player-controls' }, [
      this.back,
      this.playButton,
      this.forward,
      this.speed,
      this.time,
    ]);
  }

  connectAudio() {
    for (const event of ['play', 'pause', 'ended', 'emptied']) {
      this.audio.addEventListener(event, () => this.showState());
    }
    for (const event of ['timeupdate', 'durationchange', 'seeked'])
      this.audio.addEventListener(event, () => this.showTime());
    this.audio.addEventListener('error', () => this.mediaFailed());
    this.audio.addEventListener('ratechange', () => {
      this.speed.value = String(this.audio.playbackRate);
    });
  }

  // The waveform is made on the first recording: wavesurfer needs a laid-out container.
  surfer() {
    if (this.waveSurfer) return this.waveSurfer;
    const style = getComputedStyle(this.wave);
    this.waveSurfer = WaveSurfer.create({
      container: this.wave,
      media: this.audio,
      height: this.wave.clientHeight || 96,
      waveColor: style.getPropertyValue('--wave').trim() || '#6b7785',
      progressColor: style.getPropertyValue('--wave-played').trim() || '#0b5cad',
      cursorColor: style.getPropertyValue('--ink').trim() || '#1b1f24',
      cursorWidth: 2,
      normalize: true,
      dragToSeek: true,
    });
    const sheet = new CSSStyleSheet();
    sheet.replaceSync(kWaveRules);
    this.waveSurfer.getWrapper().getRootNode().adoptedStyleSheets = [sheet];
    // wavesurfer has set the time; the recording is attached first when it was not yet.
    this.waveSurfer.on('interaction', (seconds) => this.seek(seconds));
    return this.waveSurfer;
  }

  audioUrl(row) {
    return new URL(`/api/recordings/${encodeURIComponent(row.id)}/audio`, location.href).href;
  }

  /** Prepares row (or hides the player for null); plays it at once when play is true. */
  show(row, play = false) {
    if (row?.id !== this.row?.id) this.prepare(row);
    if (row && play) this.play();
  }

  prepare(row) {
    this.row = row;
    const generation = ++this.generation;
    this.audio.pause();
    this.audio.removeAttribute('src');
    this.audio.preload = 'none';
    this.audio.load();
    this.audio.currentTime = 0; // else a seek before the last one loaded would stay
    this.showMessage(null);
    this.duration = 0;
    this.section.hidden = !row;
    if (!row) return;
    this.name.textContent = recordingName(row);
    this.surfer().empty();
    this.showState();
    this.showTime();
    if (row.id) this.loadWaveform(row, generation);
    else this.refused(404); // a row the index does not hold has no id to play it by
  }

  async loadWaveform(row, generation) {
    const points = Math.min(kMostPoints, Math.max(100, this.wave.clientWidth * devicePixelRatio));
    const path = `/api/recordings/${encodeURIComponent(row.id)}/waveform`;
    try {
      const response = await fetch(`${path}?points=${Math.round(points)}`);
      const answer = await response.json().catch(() => ({}));
      if (generation !== this.generation) return;
      // The service draws no waveform of a WAV recording; whether it plays, its audio tells.
      if (response.status === 422 && isWav(row)) return;
      if (!response.ok) return this.refused(response.status);
      this.duration = answer.duration;
      await this.surfer().load(this.audioUrl(row), [answer.max, answer.min], answer.duration);
      this.showTime();
    } catch {
      if (generation === this.generation) this.showMessage('playbackFailed');
    }
  }

  refused(status) {
    if (status === 401) return location.replace('/login');
    // A WAV recording's 422 means it is no sound file the service reads, not that it is damaged.
    const damaged = status === 422 && !isWav(this.row);
    const key = damaged ? 'damaged' : status === 404 ? 'noRecording' : 'playbackFailed';
    this.showMessage(key);
  }

  // The media element tells no status; a one-byte range past the start asks the service why,
  // which its audit trail does not take for listening.
  async mediaFailed() {
    if (!this.audio.getAttribute('src') || this.messageKey) return;
    const generation = this.generation;
    const asked = fetch(this.audioUrl(this.row), { headers: { Range: 'bytes=1-1' } });
    const status = await asked.then((response) => response.status).catch(() => 0);
    if (generation === this.generation && !this.messageKey) this.refused(status < 400 ? 0 : status);
  }

  /** Shows the text of key about the recording, or no message for null. */
  showMessage(key) {
    this.messageKey = key;
    this.message.textContent = key ? format(this.app.t(key), recordingName(this.row)) : '';
    this.section.classList.toggle('failed', Boolean(key));
    for (const control of [this.back, this.playButton, this.forward])
      control.disabled = Boolean(key);
  }

  /** Writes the texts that the page's mechanism does not: after a change of language. */
  retext() {
    this.showState();
    if (this.messageKey) this.showMessage(this.messageKey);
  }

  // The audio is asked for only to play or seek, so that selecting rows asks the service
  // nothing that its audit trail would take for listening; wavesurfer may have set the source
  // already, with nothing loaded while preload is none.
  attach() {
    const url = this.audioUrl(this.row);
    if (this.audio.src !== url) this.audio.src = url;
    this.audio.preload = 'auto';
  }

  play() {
    if (!this.row || this.messageKey) return;
    this.attach();
    this.audio.play().catch(() => null);
  }

  toggle() {
    if (this.audio.paused) this.play();
    else this.audio.pause();
  }

  pause() {
    this.audio.pause();
  }

  skip(seconds) {
    this.seek(this.audio.currentTime + seconds);
  }

  seek(seconds) {
    if (!this.row || this.messageKey) return;
    this.attach();
    const end = this.totalSeconds();
    this.audio.currentTime = Math.max(0, end > 0 ? Math.min(seconds, end) : seconds);
    this.showTime();
  }

  setSpeed(rate) {
    this.audio.playbackRate = rate;
    this.audio.defaultPlaybackRate = rate;
  }

  totalSeconds() {
    const known = this.audio.duration;
    return Number.isFinite(known) && known > 0 ? known : (this.duration ?? 0);
  }

  showState() {
    const playing = !this.audio.paused;
    this.playButton.dataset.label = playing ? 'pause' : 'play';
    this.playButton.textContent = playing ? '❚❚' : '▶';
    this.playButton.setAttribute('aria-label', this.app.t(this.playButton.dataset.label));
    this.section.classList.toggle('playing', playing);
  }

  showTime() {
    const text = `${clockText(this.audio.currentTime)} / ${clockText(this.totalSeconds())}`;
    this.time.textContent = text;
    this.wave.setAttribute('aria-valuemax', String(Math.round(this.totalSeconds())));
    this.wave.setAttribute('aria-valuenow', String(Math.round(this.audio.currentTime)));
    this.wave.setAttribute('aria-valuetext', text);
  }
}

// The player's keys: space or K plays and pauses, the arrows and J/L go back and forward. Keys
// typed into a field, or that a focused control or the grid already uses, are left to them.
class PlayerKeys {
  constructor(player) {
    this.player = player;
    document.addEventListener('keydown', (event) => this.keyDown(event));
  }

  keyDown(event) {
    if (event.defaultPrevented || event.ctrlKey || event.altKey || event.metaKey) return;
    if (!this.player.row || this.ownedByTarget(event.key, event.target)) return;
    const action = this.actionOf(event.key);
    const onSlider = event.target === this.player.wave;
    if (!action || (/^(Home|End)$/.test(event.key) && !onSlider)) return;
    event.preventDefault();
    action();
  }

  actionOf(key) {
    const player = this.player;
    const actions = {
      ' ': () => player.toggle(),
      k: () => player.pause(),
      j: () => player.skip(-kSkipSeconds),
      l: () => player.skip(kSkipSeconds),
      ArrowLeft: () => player.skip(-kSkipSeconds),
      ArrowRight: () => player.skip(kSkipSeconds),
      Home: () => player.seek(0),
      End: () => player.seek(player.totalSeconds()),
    };
    return actions[key.length === 1 ? key.toLowerCase() : key];
  }

  ownedByTarget(key, target) {
    if (!(target instanceof Element)) return false;
    if (target.closest('input, textarea, select, [contenteditable]:not([contenteditable=false])'))
      return true;
    // A focused button or link takes space itself; an open dialog takes every key.
    if (key === ' ' && target.closest('button, a[href], summary')) return true;
    return Boolean(target.closest('dialog'));
  }
}

/** slot: the player's element; app: the main page's hooks (mainpage.js). */
export function mountPlayer(slot, app) {
  const player = new Player(slot, app);
  app.applyTexts(player.section);
  app.onTexts(() => {
    app.applyTexts(player.section);
    player.retext();
  });
  app.onSelect((row) => player.show(row));
  app.onActivate((row) => player.show(row, true));
  return player;
}
