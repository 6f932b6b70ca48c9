<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="exportSelectExportfolderTitle">
        <source>Export Folder</source>
        <translation>Export Folder</translation>
    </message>
    <message id="exportSelectExportfolderMessage">
        <source>Choose the folder that pictures and movies are saved into.</source>
        <translation>Choose the folder that pictures and movies are saved into.</translation>
    </message>
    <message id="openFileTitle">
        <source>Open Picture</source>
        <translation>Open Picture</translation>
    </message>
    <message id="openFileMessage">
        <source>Choose a picture file: BMP, GIF, JPEG, JPEG 2000, PDF, PNG, PSD or TIFF.</source>
        <translation>Choose a picture file: BMP, GIF, JPEG, JPEG 2000, PDF, PNG, PSD or TIFF.</translation>
    </message>
    <message id="openFileTypes">
        <source>Pictures</source>
        <translation>Pictures</translation>
    </message>
</context>
</TS>
