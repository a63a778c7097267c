#pragma once

class QCoreApplication;
class QTranslator;

// Qt's own dialogs (the save and print dialogs, the standard buttons) speak
// Japanese like the rest of the program, whatever the session's language,
// when Qt's Japanese translations are installed. Returns the translator, owned
// by app, or null when they are not installed.
QTranslator* InstallQtTranslations(QCoreApplication& app);
