// The player of the selected row: mounted into its slot by the main page.

/** slot: the player's element; app: the main page's hooks (mainpage.js). */
export function mountPlayer(slot, app) {
  void slot;
  void app;
}
