#pragma once
// Explicit start-up and shut-down of the shell library, called last by the
// program's main and the test main.

void InitializeApp();
void FinalizeApp();

class QTranslator;

// Loads Qt's own German texts (file dialog, standard buttons, key names) for
// the running application; the translator, owned by the application, or
// nil when the translations are not installed.
QTranslator* InstallQtTranslations();
