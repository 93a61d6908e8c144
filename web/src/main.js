// The page's one script: each document names its page in <body data-page>.
import './app.css';
import { startLoginPage } from './loginpage.js';
import { startMainPage } from './mainpage.js';

const start = document.body.dataset.page === 'login' ? startLoginPage : startMainPage;
start();
