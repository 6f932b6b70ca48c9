<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<!-- Texts of the preferences window's folder popups, the help alerts and printing, by key. -->
<context>
    <name></name>
    <!-- Folder popups of the preferences window -->
    <message id="controlPreferencesOpenOther">
        <source>Other…</source>
        <translation>Other…</translation>
    </message>
    <message id="controlpreferencesOther">
        <source>Other…</source>
        <translation>Other…</translation>
    </message>
    <message id="preferencesTipFolderField">
        <source>The folder chosen now; Save keeps it</source>
        <translation>The folder chosen now; Save keeps it</translation>
    </message>
    <message id="preferencesTipFolderPopup">
        <source>Choose another folder with the last item</source>
        <translation>Choose another folder with the last item</translation>
    </message>
    <!-- Help menu alerts -->
    <message id="accessHelpuserguide">
        <source>Open the user guide in your web browser?</source>
        <translation>Open the user guide in your web browser?</translation>
    </message>
    <message id="accessHelpSupport">
        <source>Open the support page in your web browser?</source>
        <translation>Open the support page in your web browser?</translation>
    </message>
    <message id="accessYes">
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message id="accessCancel">
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <!-- Printing; %1 is the application's name -->
    <message id="printErrorNSPrintOperation">
        <source>%1 could not print the stage. Check the printer and try again.</source>
        <translation>%1 could not print the stage. Check the printer and try again.</translation>
    </message>
</context>
</TS>
