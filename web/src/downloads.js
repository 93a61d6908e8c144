// Downloads of the selected recordings and of the result as a spreadsheet.

/** slot: the downloads' element; app: the main page's hooks (mainpage.js). */
export function mountDownloads(slot, app) {
  void slot;
  void app;
}
