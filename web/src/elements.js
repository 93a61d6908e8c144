// A small DOM builder for the player, download and administrator views.

/** An element with attributes and children. */
export function element(tag, attributes = {}, children = []) {
  const made = document.createElement(tag);
  for (const [name, value] of Object.entries(attributes)) made.setAttribute(name, value);
  made.append(...children);
  return made;
}

/** A button whose text (data-text) or accessible name (data-label) comes from key. */
export function button(key, action, { labelled = false, className = '' } = {}) {
  const made = element('button', { type: 'button' });
  if (className) made.className = className;
  made.dataset[labelled ? 'label' : 'text'] = key;
  made.addEventListener('click', action);
  return made;
}

/** A labelled field: the label's text from key; returns the label and its input. */
export function field(key, attributes) {
  const input = element('input', attributes);
  const label = element('label', { class: 'field' }, [
    element('span', { 'data-text': key }),
    input,
  ]);
  return [label, input];
}

/** A table whose header cells take their texts from keys; returns the table and its body. */
export function table(keys) {
  const headers = keys.map((key) => element('th', { scope: 'col', 'data-text': key }));
  const body = element('tbody', { 'data-value': '' }); // the rows are data, not texts
  const head = element('thead', {}, [element('tr', {}, headers)]);
  return [element('table', { class: 'admin-table' }, [head, body]), body];
}
