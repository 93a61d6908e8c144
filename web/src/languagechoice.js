// The language list in the page's bar: switching reloads the texts and is remembered.
import { kLanguages, rememberLanguage } from './texts.js';

/** Puts the list into slot; onChange(tag) runs after the choice is stored. */
export function mountLanguageChoice(slot, tag, onChange) {
  const label = document.createElement('label');
  label.className = 'language';
  const caption = document.createElement('span');
  caption.dataset.text = 'language';
  caption.className = 'visually-hidden';
  const list = document.createElement('select');
  list.id = 'language';
  for (const language of kLanguages) {
    const option = document.createElement('option');
    option.value = language.tag;
    option.dataset.text = language.key;
    option.lang = language.tag;
    list.append(option);
  }
  list.value = tag;
  list.addEventListener('change', () => {
    rememberLanguage(list.value);
    onChange(list.value);
  });
  label.append(caption, list);
  slot.append(label);
}
