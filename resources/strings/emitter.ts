<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="settingsWindowTitle">
        <source>Emitter Settings</source>
        <translation>Emitter Settings</translation>
    </message>
    <message id="settingsGroupRockets">
        <source>Rockets</source>
        <translation>Rockets</translation>
    </message>
    <message id="settingsGroupBurst">
        <source>Burst</source>
        <translation>Burst</translation>
    </message>
    <message id="settingsGroupGlitter">
        <source>Glitter</source>
        <translation>Glitter</translation>
    </message>
    <message id="settingsGroupAnimation">
        <source>Animation</source>
        <translation>Animation</translation>
    </message>
    <message id="settingsLabelHeight">
        <source>Height</source>
        <translation>Height</translation>
    </message>
    <message id="settingsLabelRate">
        <source>Rate</source>
        <translation>Rate</translation>
    </message>
    <message id="settingsLabelAngle">
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message id="settingsLabelSpeed">
        <source>Speed</source>
        <translation>Speed</translation>
    </message>
    <message id="settingsLabelSpread">
        <source>Spread</source>
        <translation>Spread</translation>
    </message>
    <message id="settingsLabelGravity">
        <source>Gravity</source>
        <translation>Gravity</translation>
    </message>
    <message id="settingsLabelLife">
        <source>Life</source>
        <translation>Life</translation>
    </message>
    <message id="settingsLabelSize">
        <source>Size</source>
        <translation>Size</translation>
    </message>
    <message id="settingsUnitPercent">
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message id="settingsUnitPerSecond">
        <source>%1 /s</source>
        <translation>%1 /s</translation>
    </message>
    <message id="settingsUnitDegrees">
        <source>%1°</source>
        <translation>%1°</translation>
    </message>
    <message id="settingsUnitPointsPerSecond">
        <source>%1 pt/s</source>
        <translation>%1 pt/s</translation>
    </message>
    <message id="settingsUnitAcceleration">
        <source>%1 pt/s²</source>
        <translation>%1 pt/s²</translation>
    </message>
    <message id="settingsUnitSeconds">
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message id="settingsButtonReset">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="settingsButtonLoad">
        <source>Load</source>
        <translation>Load</translation>
    </message>
    <message id="settingsButtonSave">
        <source>Save</source>
        <translation>Save</translation>
    </message>
</context>
</TS>
