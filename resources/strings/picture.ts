<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<!-- Texts of the picture export dialog beyond its control titles, by key. -->
<context>
    <name></name>
    <message id="pictureTipFormat">
        <source>File format of saved pictures</source>
        <translation>File format of saved pictures</translation>
    </message>
    <message id="pictureTipCompression">
        <source>Quality of JPEG and JPEG 2000 pictures; 100% is the best</source>
        <translation>Quality of JPEG and JPEG 2000 pictures; 100% is the best</translation>
    </message>
    <message id="pictureTipBaseName">
        <source>Pictures are named after this, with a number when the name is taken. It may not start with a dot or contain ":" or "/".</source>
        <translation>Pictures are named after this, with a number when the name is taken. It may not start with a dot or contain ":" or "/".</translation>
    </message>
    <message id="pictureTipSave">
        <source>Keep these choices for the next launch</source>
        <translation>Keep these choices for the next launch</translation>
    </message>
    <message id="pictureNotSaved">
        <source>Picture not saved. %1</source>
        <translation>Picture not saved. %1</translation>
    </message>
</context>
</TS>
