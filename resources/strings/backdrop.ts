<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="makeMenuFileBackdrop">
        <source>Backdrop</source>
        <translation>Backdrop</translation>
    </message>
    <message id="makeMenuBackdropClear">
        <source>Clear Backdrop</source>
        <translation>Clear Backdrop</translation>
    </message>
    <message id="makeMenuBackdropFill">
        <source>Fill the Stage</source>
        <translation>Fill the Stage</translation>
    </message>
    <message id="makeMenuBackdropFit">
        <source>Fit Inside the Stage</source>
        <translation>Fit Inside the Stage</translation>
    </message>
    <message id="makeMenuBackdropCentre">
        <source>Centre at Its Own Size</source>
        <translation>Centre at Its Own Size</translation>
    </message>
    <message id="makeMenuBackdropDimmer">
        <source>Dimmer</source>
        <translation>Dimmer</translation>
    </message>
    <message id="makeMenuBackdropDimmerStep">
        <source>%1 %</source>
        <translation>%1 %</translation>
    </message>
    <message id="backdropUnreadable">
        <source>“%1” cannot be used as a backdrop: it is no picture this program can read.</source>
        <translation>“%1” cannot be used as a backdrop: it is no picture this program can read.</translation>
    </message>
    <message id="backdropTooLarge">
        <source>“%1” is %2 × %3 pixels: a backdrop may have at most %4 megapixels.</source>
        <translation>“%1” is %2 × %3 pixels: a backdrop may have at most %4 megapixels.</translation>
    </message>
    <message id="backdropNotKept">
        <source>The backdrop is shown but could not be kept for the next launch: %1</source>
        <translation>The backdrop is shown but could not be kept for the next launch: %1</translation>
    </message>
    <message id="backdropNotCleared">
        <source>The kept backdrop %1 could not be removed; it will come back at the next launch.</source>
        <translation>The kept backdrop %1 could not be removed; it will come back at the next launch.</translation>
    </message>
</context>
</TS>
