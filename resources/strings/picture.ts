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
    <!-- Why a base name is refused, as the name field's tooltip -->
    <message id="pictureNameTooShort">
        <source>A base name needs at least one character.</source>
        <translation>A base name needs at least one character.</translation>
    </message>
    <message id="pictureNameLeadingDot">
        <source>A base name cannot start with a dot: the pictures would be hidden files.</source>
        <translation>A base name cannot start with a dot: the pictures would be hidden files.</translation>
    </message>
    <message id="pictureNameBlank">
        <source>A base name needs a visible character, not only spaces.</source>
        <translation>A base name needs a visible character, not only spaces.</translation>
    </message>
    <message id="pictureNameTooLong">
        <source>This base name is too long for a file name with its number and extension.</source>
        <translation>This base name is too long for a file name with its number and extension.</translation>
    </message>
    <message id="pictureNameSeparator">
        <source>A base name cannot hold &quot;:&quot; or &quot;/&quot;.</source>
        <translation>A base name cannot hold &quot;:&quot; or &quot;/&quot;.</translation>
    </message>
</context>
</TS>
