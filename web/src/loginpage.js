// The login page: a name and a password; on success, the main page.
import { ApiError, getJson, postJson } from './api.js';
import { mountLanguageChoice } from './languagechoice.js';
import { applyTexts, chosenLanguage, format, loadTexts } from './texts.js';

export async function startLoginPage() {
  let tag = chosenLanguage();
  let texts = await loadTexts(tag);
  applyTexts(document, texts, tag);
  if (await getJson('/api/me').catch(() => null)) {
    location.replace('/');
    return;
  }
  mountLanguageChoice(document.getElementById('language-slot'), tag, async (chosen) => {
    tag = chosen;
    texts = await loadTexts(tag);
    applyTexts(document, texts, tag);
  });
  applyTexts(document, texts, tag);
  const form = document.getElementById('login-form');
  const message = document.getElementById('login-message');
  const nameField = document.getElementById('login-name');
  const passwordField = document.getElementById('login-password');
  form.addEventListener('submit', async (event) => {
    event.preventDefault();
    message.textContent = '';
    try {
      await postJson('/api/login', { name: nameField.value.trim(), password: passwordField.value });
      location.replace('/');
    } catch (error) {
      message.textContent = refusalText(error, texts);
      passwordField.select();
    }
  });
  nameField.focus();
}

function refusalText(error, texts) {
  if (!(error instanceof ApiError)) return texts.failed;
  if (error.status === 401) return texts.loginRefused;
  if (error.status === 429) return format(texts.loginHeld, error.headers.get('Retry-After') ?? '');
  return texts.failed;
}
