// Downloads of the selected recordings as WAV and of the whole result as a spreadsheet. Each is
// fetched first, so that a refusal (a damaged recording, an ended session) is told in the
// page's words instead of being saved as a file; then it is handed to the browser to save.
import './downloads.css';
import { isWav, recordingName } from './player.js';
import { format } from './texts.js';

/** The file name of a Content-Disposition header, or fallback. */
export function attachmentName(header, fallback) {
  const encoded = /filename\*=UTF-8''([^;]+)/i.exec(header ?? '');
  if (encoded) return decodeURIComponent(encoded[1]);
  const plain = /filename="([^"]*)"/i.exec(header ?? '');
  return plain?.[1] || fallback;
}

function saveBlob(blob, name) {
  const url = URL.createObjectURL(blob);
  const link = document.createElement('a');
  link.href = url;
  link.download = name;
  link.hidden = true;
  document.body.append(link);
  link.click();
  link.remove();
  // The browser has taken the file once the click is handled; the URL can go after that.
  setTimeout(() => URL.revokeObjectURL(url), 60000);
}

// More recordings than this are saved only when the user confirms it.
const kAskAbove = 20;

function wavPath(row) {
  return `/api/recordings/${encodeURIComponent(row.id)}/audio?download=1`;
}

function wavName(row) {
  return recordingName(row).replace(/\.[^.]*$/, '') + '.wav';
}

class Downloads {
  constructor(slot, app) {
    this.app = app;
    this.busy = false;
    this.section = document.createElement('div');
    this.section.className = 'downloads';
    this.wavButton = this.button('saveAsWav', () => this.saveSelected());
    this.sheetButton = this.button('exportExcel', () => this.exportResult());
    this.message = document.createElement('p');
    this.message.className = 'downloads-message';
    this.message.setAttribute('role', 'status');
    this.section.append(this.wavButton, this.sheetButton, this.message);
    slot.append(this.section);
  }

  button(key, action) {
    const button = document.createElement('button');
    button.type = 'button';
    button.dataset.text = key;
    button.addEventListener('click', () => this.run(action));
    return button;
  }

  async run(action) {
    if (this.busy) return;
    this.busy = true;
    this.wavButton.disabled = this.sheetButton.disabled = true;
    try {
      await action();
    } catch {
      this.tell('failed'); // the chosen rows' pages could not be fetched
    } finally {
      this.busy = false;
      this.wavButton.disabled = this.sheetButton.disabled = false;
    }
  }

  // One after another: a browser takes several downloads from one click only one at a time. A
  // recording that fails leaves the others to be saved, as the client's Save as WAV does.
  async saveSelected() {
    const rows = (await this.app.selectedRows()).filter((row) => row?.id);
    if (rows.length === 0) return this.tell('selectFirst');
    if (rows.length > kAskAbove && !confirm(format(this.app.t('saveMany'), rows.length))) return;
    const failed = [];
    for (const [at, row] of rows.entries()) {
      this.tell(rows.length > 1 ? 'downloadingOf' : 'downloading', at + 1, rows.length);
      if (!(await this.fetchAndSave(wavPath(row), wavName(row), row))) failed.push(row);
      if (this.leaving) return;
    }
    if (failed.length === 0) this.tell('saved');
    else if (rows.length > 1) this.tell('notSaved', failed.map(recordingName).join(', '));
  }

  async exportResult() {
    const query = new URLSearchParams(this.app.searchQuery());
    this.tell('downloading');
    if (await this.fetchAndSave(`/api/export?${query}`, 'recordings.xlsx', null))
      this.tell('saved');
  }

  async fetchAndSave(path, fallbackName, row) {
    try {
      const response = await fetch(path, { credentials: 'same-origin' });
      if (!response.ok) {
        this.refused(response.status, row);
        return false;
      }
      const blob = await response.blob();
      saveBlob(blob, attachmentName(response.headers.get('Content-Disposition'), fallbackName));
      return true;
    } catch {
      this.tell('failed');
      return false;
    }
  }

  refused(status, row) {
    if (status === 401) {
      this.leaving = true;
      return location.replace('/login');
    }
    if (status === 422 && isWav(row)) return this.tell('notSaved', recordingName(row));
    const key = status === 422 ? 'damaged' : status === 404 && row ? 'noRecording' : 'failed';
    this.tell(key, row ? recordingName(row) : '');
  }

  tell(key, ...values) {
    this.message.textContent = format(this.app.t(key), ...values);
  }
}

/** slot: the downloads' element; app: the main page's hooks (mainpage.js). */
export function mountDownloads(slot, app) {
  const downloads = new Downloads(slot, app);
  app.applyTexts(downloads.section);
  app.onTexts(() => {
    app.applyTexts(downloads.section);
    downloads.message.textContent = '';
  });
  return downloads;
}
