<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<!-- Texts of the live sound switch. -->
<context>
    <name></name>
    <message id="liveSoundItem">
        <source>Sound</source>
        <translation>Sound</translation>
    </message>
    <message id="liveSoundTip">
        <source>Play the sound of the fireworks</source>
        <translation>Play the sound of the fireworks</translation>
    </message>
    <message id="liveSoundUnavailable">
        <source>No sound: %1</source>
        <translation>No sound: %1</translation>
    </message>
</context>
</TS>
