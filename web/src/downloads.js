// Downloads of the selected recordings as WAV and of the whole result as a spreadsheet. Each is
// fetched first, so that a refusal (a damaged recording, an ended session) is told in the
// page's words instead of being saved as a file; then it is handed to the browser to save.
import './downloads.css';
import { recordingName } from './player.js';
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
    } finally {
      this.busy = false;
      this.wavButton.disabled = this.sheetButton.disabled = false;
    }
  }

  // One after another: a browser takes several downloads from one click only one at a time.
  async saveSelected() {
    const rows = this.app.selectedRows().filter((row) => row?.id);
    if (rows.length === 0) return this.tell('selectFirst');
    for (const row of rows) {
      const path = `/api/recordings/${encodeURIComponent(row.id)}/audio?download=1`;
      const name = recordingName(row).replace(/\.[^.]*$/, '') + '.wav';
      if (!(await this.fetchAndSave(path, name, row))) return;
    }
    this.tell('saved');
  }

  async exportResult() {
    const query = new URLSearchParams(this.app.searchQuery());
    if (await this.fetchAndSave(`/api/export?${query}`, 'recordings.xlsx', null))
      this.tell('saved');
  }

  async fetchAndSave(path, fallbackName, row) {
    this.tell('downloading');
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
    if (status === 401) return location.replace('/login');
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
