<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_GB">
<!-- Qt's own dialogs in the spelling of the program's texts (colour, greyscale, millimetres).
     Source texts are Qt's, by context; everything else in those dialogs stays as Qt's
     translation has it. -->
<context>
    <name>QColorDialog</name>
    <message>
        <source>Select Color</source>
        <translation>Select Colour</translation>
    </message>
    <message>
        <source>&amp;Add to Custom Colors</source>
        <translation>&amp;Add to Custom Colours</translation>
    </message>
    <message>
        <source>&amp;Pick Screen Color</source>
        <translation>&amp;Pick Screen Colour</translation>
    </message>
    <message>
        <source>&amp;Basic colors</source>
        <translation>&amp;Basic colours</translation>
    </message>
    <message>
        <source>&amp;Custom colors</source>
        <translation>&amp;Custom colours</translation>
    </message>
</context>
<context>
    <name>QPrintSettingsOutput</name>
    <message>
        <source>Color</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Color Mode</source>
        <translation>Colour Mode</translation>
    </message>
    <message>
        <source>Grayscale</source>
        <translation>Greyscale</translation>
    </message>
</context>
<context>
    <name>QSpiAccessibleBridge</name>
    <message>
        <source>color chooser</source>
        <translation>colour chooser</translation>
    </message>
</context>
<context>
    <name>QPageSetupWidget</name>
    <message>
        <source>Millimeters (mm)</source>
        <translation>Millimetres (mm)</translation>
    </message>
</context>
</TS>
