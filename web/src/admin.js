// The administrators' views: accounts and the audit trail.

/** slot: the admin views' element (hidden until shown); app: the main page's hooks. */
export function mountAdmin(slot, app) {
  void slot;
  void app;
}
