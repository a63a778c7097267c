#pragma once

// Qt's file dialog writes its own state (the last folder, the recent ones,
// the view) to QtProject.conf in the user's config folder each time one
// closes, whatever program it runs in; it cannot be told not to. Before one
// is made, Qt's user settings that have no file of their own are pointed
// below /dev/null, where no folder can be made: that state is kept nowhere
// and nothing is written. The folders worth remembering the program keeps in
// its own settings (UserSettings), which name their file and are not moved.
class QtDialogState
{
public:
    static void keepNowhere();
    // Where Qt's own user settings then go.
    static const char* const kNowhere;
};
