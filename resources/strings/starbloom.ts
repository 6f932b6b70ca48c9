<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<!-- Texts of the application shell, by key. Format texts take the application's name as %1. -->
<context>
    <name></name>
    <!-- Menu bar -->
    <message id="makeMenuFile">
        <source>File</source>
        <translation>File</translation>
    </message>
    <message id="makeMenuEdit">
        <source>Edit</source>
        <translation>Edit</translation>
    </message>
    <message id="makeMenuToolbar">
        <source>Toolbar</source>
        <translation>Toolbar</translation>
    </message>
    <message id="makeMenuEmitter">
        <source>Emitter</source>
        <translation>Emitter</translation>
    </message>
    <message id="makeMenuWindow">
        <source>Window</source>
        <translation>Window</translation>
    </message>
    <message id="makeMenuHelp">
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <!-- Application menu; %1 is the application's name -->
    <message id="makeMenuAppAbout">
        <source>About %1</source>
        <translation>About %1</translation>
    </message>
    <message id="makeMenuAppPreferences">
        <source>Preferences…</source>
        <translation>Preferences…</translation>
    </message>
    <message id="makeMenuAppQuicktour">
        <source>Quick Tour</source>
        <translation>Quick Tour</translation>
    </message>
    <message id="makeMenuAppSavesettings">
        <source>Save Emitter Settings</source>
        <translation>Save Emitter Settings</translation>
    </message>
    <message id="makeMenuAppLoadsettings">
        <source>Load Emitter Settings</source>
        <translation>Load Emitter Settings</translation>
    </message>
    <message id="makeMenuAppDefaultsettings">
        <source>Reset Emitter Settings</source>
        <translation>Reset Emitter Settings</translation>
    </message>
    <message id="makeMenuAppHide">
        <source>Hide %1</source>
        <translation>Hide %1</translation>
    </message>
    <message id="makeMenuAppQuit">
        <source>Quit %1</source>
        <translation>Quit %1</translation>
    </message>
    <!-- File menu -->
    <message id="makeMenuFileOpen">
        <source>Open…</source>
        <translation>Open…</translation>
    </message>
    <message id="makeMenuFileClose">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="makeMenuFileExportsettings">
        <source>Picture Settings…</source>
        <translation>Picture Settings…</translation>
    </message>
    <message id="makeMenuFileExport">
        <source>Save Picture</source>
        <translation>Save Picture</translation>
    </message>
    <message id="makeMenuFileExport2">
        <source>Make Movie…</source>
        <translation>Make Movie…</translation>
    </message>
    <message id="makeMenuFilePrintsetup">
        <source>Page Setup…</source>
        <translation>Page Setup…</translation>
    </message>
    <message id="makeMenuFilePrint">
        <source>Print…</source>
        <translation>Print…</translation>
    </message>
    <!-- Edit menu -->
    <message id="makeMenuEditUndo">
        <source>Undo</source>
        <translation>Undo</translation>
    </message>
    <message id="makeMenuEditRedo">
        <source>Redo</source>
        <translation>Redo</translation>
    </message>
    <message id="makeMenuEditCut">
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message id="makeMenuEditCopy">
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message id="makeMenuEditPaste">
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
    <message id="makeMenuEditDelete">
        <source>Delete</source>
        <translation>Delete</translation>
    </message>
    <message id="makeMenuEditSelectall">
        <source>Select All</source>
        <translation>Select All</translation>
    </message>
    <!-- Toolbar, Emitter, Window and Help menus -->
    <message id="makeMenuToolbarShow">
        <source>Show Toolbar</source>
        <translation>Show Toolbar</translation>
    </message>
    <message id="makeMenuToolbarCustomize">
        <source>Customize Toolbar…</source>
        <translation>Customize Toolbar…</translation>
    </message>
    <message id="makeMenuEmitterShow">
        <source>Emitter Guide</source>
        <translation>Emitter Guide</translation>
    </message>
    <message id="makeMenuWindowMinimize">
        <source>Minimize</source>
        <translation>Minimize</translation>
    </message>
    <message id="makeMenuWindowZoom">
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message id="makeMenuWindowOpensettings">
        <source>Emitter Settings</source>
        <translation>Emitter Settings</translation>
    </message>
    <message id="makeMenuWindowBringfront">
        <source>Bring All to Front</source>
        <translation>Bring All to Front</translation>
    </message>
    <message id="makeMenuHelpUserguide">
        <source>User Guide</source>
        <translation>User Guide</translation>
    </message>
    <message id="makeMenuHelpSupport">
        <source>Support</source>
        <translation>Support</translation>
    </message>
    <!-- About box; %1 is the application's name -->
    <message id="aboutDescription">
        <source>%1 shows a live fireworks display. Tune the rockets, bursts and glitter, then keep the moment as a picture or a movie.</source>
        <translation>%1 shows a live fireworks display. Tune the rockets, bursts and glitter, then keep the moment as a picture or a movie.</translation>
    </message>
    <!-- Main window toolbar -->
    <message id="controlToolbarShowsettings">
        <source>Settings</source>
        <translation>Settings</translation>
    </message>
    <message id="controlToolbarSavepicture">
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message id="controlToolbarSavemovie">
        <source>Movie</source>
        <translation>Movie</translation>
    </message>
    <message id="toolbarTipMore">
        <source>More toolbar items: the ones that do not fit in the window</source>
        <translation>More toolbar items: the ones that do not fit in the window</translation>
    </message>
    <message id="toolbarTipPreferences">
        <source>Open the preferences</source>
        <translation>Open the preferences</translation>
    </message>
    <message id="toolbarTipShowsettings">
        <source>Show the emitter settings</source>
        <translation>Show the emitter settings</translation>
    </message>
    <message id="toolbarTipSavepicture">
        <source>Save a picture of the stage into the export folder</source>
        <translation>Save a picture of the stage into the export folder</translation>
    </message>
    <message id="toolbarTipSavemovie">
        <source>Make a movie of the display</source>
        <translation>Make a movie of the display</translation>
    </message>
    <message id="toolbarTipWidth">
        <source>Stage width in points</source>
        <translation>Stage width in points</translation>
    </message>
    <message id="toolbarTipHeight">
        <source>Stage height in points</source>
        <translation>Stage height in points</translation>
    </message>
    <message id="toolbarOn">
        <source>On</source>
        <translation>On</translation>
    </message>
    <message id="toolbarOff">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="toolbarTipOnoff">
        <source>Run or pause the display</source>
        <translation>Run or pause the display</translation>
    </message>
    <message id="toolbarTipFolder">
        <source>Export folder for pictures and movies</source>
        <translation>Export folder for pictures and movies</translation>
    </message>
    <message id="toolbarTipSelectfolder">
        <source>Choose the export folder…</source>
        <translation>Choose the export folder…</translation>
    </message>
    <message id="toolbarTipBackcolor">
        <source>Background colour of the stage</source>
        <translation>Background colour of the stage</translation>
    </message>
    <message id="toolbarBackcolorPanel">
        <source>Background Colour</source>
        <translation>Background Colour</translation>
    </message>
    <message id="toolbarDisplayIcon">
        <source>Icon Only</source>
        <translation>Icon Only</translation>
    </message>
    <message id="toolbarDisplayIconText">
        <source>Icon and Text</source>
        <translation>Icon and Text</translation>
    </message>
    <message id="toolbarDisplayText">
        <source>Text Only</source>
        <translation>Text Only</translation>
    </message>
    <!-- Picture settings dialog -->
    <message id="controlExport3Window">
        <source>Picture Settings</source>
        <translation>Picture Settings</translation>
    </message>
    <message id="controlExport3Box3">
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message id="controlExport3Label3a">
        <source>Format:</source>
        <translation>Format:</translation>
    </message>
    <message id="controlExport3Label3b">
        <source>Compression:</source>
        <translation>Compression:</translation>
    </message>
    <message id="controlExport3Label3c">
        <source>Base name:</source>
        <translation>Base name:</translation>
    </message>
    <message id="controlExport3SaveButton">
        <source>Save as Default</source>
        <translation>Save as Default</translation>
    </message>
    <message id="controlExport3CancelButton">
        <source>Done</source>
        <translation>Done</translation>
    </message>
    <!-- Movie dialog and progress -->
    <message id="controlMakemovie4Window">
        <source>Make Movie</source>
        <translation>Make Movie</translation>
    </message>
    <message id="controlMakemovie4Box4">
        <source>Movie</source>
        <translation>Movie</translation>
    </message>
    <message id="controlMakemovie4Label4a">
        <source>Frame rate:</source>
        <translation>Frame rate:</translation>
    </message>
    <message id="controlMakemovie4Label4b">
        <source>Length in seconds:</source>
        <translation>Length in seconds:</translation>
    </message>
    <message id="controlMakemovie4Fadein">
        <source>Fade in the rockets</source>
        <translation>Fade in the rockets</translation>
    </message>
    <message id="controlMakemovie4Load">
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message id="controlMakemovie4Save">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="controlMakemovie4Create">
        <source>Create…</source>
        <translation>Create…</translation>
    </message>
    <message id="controlMakemovie4Cancel">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="controlMakemovie5Label5">
        <source>Recording the movie…</source>
        <translation>Recording the movie…</translation>
    </message>
    <message id="controlMakemovie5Abortbutton5">
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <!-- Quick tour; %1 is the application's name -->
    <message id="controlIntroductionWindow">
        <source>Quick Tour</source>
        <translation>Quick Tour</translation>
    </message>
    <message id="controlIntroductionDont">
        <source>Don't show this tour at launch</source>
        <translation>Don't show this tour at launch</translation>
    </message>
    <message id="introductionDescript1">
        <source>Welcome to %1!

Rockets rise from the bottom of the stage, burst into about a thousand sparks and leave glitter behind. This short tour shows you how to tune the display and keep it as pictures and movies.

Use the arrows below to step through the pages.</source>
        <translation>Welcome to %1!

Rockets rise from the bottom of the stage, burst into about a thousand sparks and leave glitter behind. This short tour shows you how to tune the display and keep it as pictures and movies.

Use the arrows below to step through the pages.</translation>
    </message>
    <!-- Preferences window -->
    <message id="controlPreferencesWindow">
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <message id="controlPreferencesClose1">
        <source>Close</source>
        <translation>Close</translation>
    </message>
    <message id="controlPreferencesSave1">
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message id="controlPreferencesSomeLabel">
        <source>Some changes take effect the next time the application starts.</source>
        <translation>Some changes take effect the next time the application starts.</translation>
    </message>
    <message id="controlPreferencesSoftHighlights">
        <source>Soft highlights: bright light rolls off towards white</source>
        <translation>Soft highlights: bright light rolls off towards white</translation>
    </message>
    <message id="controlPreferencesSoundVolume">
        <source>Sound volume:</source>
        <translation>Sound volume:</translation>
    </message>
    <message id="controlPreferencesGeneral1">
        <source>Centre the main window at launch</source>
        <translation>Centre the main window at launch</translation>
    </message>
    <message id="controlPreferencesGeneral2">
        <source>Don't show the quick tour at launch</source>
        <translation>Don't show the quick tour at launch</translation>
    </message>
    <message id="controlPreferencesGeneral3">
        <source>Open the emitter settings at launch</source>
        <translation>Open the emitter settings at launch</translation>
    </message>
    <message id="controlPreferencesGeneral4">
        <source>Number picture files from the first one</source>
        <translation>Number picture files from the first one</translation>
    </message>
    <message id="controlPreferencesGeneral5">
        <source>Restore the emitter settings panel's position</source>
        <translation>Restore the emitter settings panel's position</translation>
    </message>
    <message id="controlPreferencesGeneral6">
        <source>Spare option 6 (no effect yet)</source>
        <translation>Spare option 6 (no effect yet)</translation>
    </message>
    <message id="controlPreferencesGeneral7">
        <source>Spare option 7 (no effect yet)</source>
        <translation>Spare option 7 (no effect yet)</translation>
    </message>
    <message id="controlPreferencesGeneral8">
        <source>Spare option 8 (no effect yet)</source>
        <translation>Spare option 8 (no effect yet)</translation>
    </message>
    <message id="controlPreferencesGeneral9">
        <source>Spare option 9 (no effect yet)</source>
        <translation>Spare option 9 (no effect yet)</translation>
    </message>
    <message id="controlPreferencesGeneral10">
        <source>Spare option 10 (no effect yet)</source>
        <translation>Spare option 10 (no effect yet)</translation>
    </message>
    <message id="controlPreferencesGeneral11">
        <source>Spare option 11 (no effect yet)</source>
        <translation>Spare option 11 (no effect yet)</translation>
    </message>
    <message id="controlPreferencesGeneral12">
        <source>Spare option 12 (no effect yet)</source>
        <translation>Spare option 12 (no effect yet)</translation>
    </message>
    <message id="controlPreferencesTabName0">
        <source>General</source>
        <translation>General</translation>
    </message>
    <message id="controlPreferencesTabName1">
        <source>Folders</source>
        <translation>Folders</translation>
    </message>
    <message id="controlPreferencesOpenfolderTitle">
        <source>Open Folder</source>
        <translation>Open Folder</translation>
    </message>
    <message id="controlPreferencesOpenfolderLabel">
        <source>Files are opened from this folder first:</source>
        <translation>Files are opened from this folder first:</translation>
    </message>
    <message id="controlPreferencesOpenfolderDefault">
        <source>Use Pictures</source>
        <translation>Use Pictures</translation>
    </message>
    <message id="controlPreferencesExportfolderTitle">
        <source>Export Folder</source>
        <translation>Export Folder</translation>
    </message>
    <message id="controlPreferencesExportfolderLabel">
        <source>The export folder is chosen from this folder first:</source>
        <translation>The export folder is chosen from this folder first:</translation>
    </message>
    <message id="controlPreferencesExportfolderDefault">
        <source>Use Pictures</source>
        <translation>Use Pictures</translation>
    </message>
    <message id="controlToolbarPreferences">
        <source>Preferences</source>
        <translation>Preferences</translation>
    </message>
    <!-- What Edit ▸ Undo and Redo name; %1 is a slider's name -->
    <message id="undoMoveSlider">
        <source>Move %1</source>
        <translation>Move %1</translation>
    </message>
    <message id="undoReset">
        <source>Reset Emitter Settings</source>
        <translation>Reset Emitter Settings</translation>
    </message>
    <message id="undoLoad">
        <source>Load Emitter Settings</source>
        <translation>Load Emitter Settings</translation>
    </message>
    <message id="undoBackgroundColour">
        <source>Background Colour</source>
        <translation>Background Colour</translation>
    </message>
    <message id="exportFolderPlaceholder">
        <source>No export folder: choose one</source>
        <translation>No export folder: choose one</translation>
    </message>
</context>
</TS>
