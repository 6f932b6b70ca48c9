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
    <!-- The user guide window and the about box -->
    <message id="helpWindowTitle">
        <source>Starbloom User Guide</source>
        <translation>Starbloom User Guide</translation>
    </message>
    <message id="helpOpenInBrowser">
        <source>Open in Browser</source>
        <translation>Open in Browser</translation>
    </message>
    <message id="helpBrowserFailed">
        <source>No web browser could be started. Copy this address into one:</source>
        <translation>No web browser could be started. Copy this address into one:</translation>
    </message>
    <message id="aboutLicence">
        <source>Free software under the GNU General Public License, version 3 or later:</source>
        <translation>Free software under the GNU General Public License, version 3 or later:</translation>
    </message>
    <message id="aboutHomePage">
        <source>Home page:</source>
        <translation>Home page:</translation>
    </message>
    <message id="aboutCredits">
        <source>The quick tour's page numbers are set in League Spartan Bold by Micah Rich, Caroline Hadilaksono and Tyler Finck, under the SIL Open Font License 1.1.</source>
        <translation>The quick tour's page numbers are set in League Spartan Bold by Micah Rich, Caroline Hadilaksono and Tyler Finck, under the SIL Open Font License 1.1.</translation>
    </message>
    <message id="aboutQt">
        <source>About Qt</source>
        <translation>About Qt</translation>
    </message>
    <!-- Printing; %1 is the application's name -->
    <message id="printErrorNSPrintOperation">
        <source>%1 could not print the stage. Check the printer and try again.</source>
        <translation>%1 could not print the stage. Check the printer and try again.</translation>
    </message>
</context>
</TS>
