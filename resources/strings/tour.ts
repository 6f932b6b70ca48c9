<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <!-- Quick tour pages 2 to 13 (page 1 is with the other tour texts); %1 is the application's name -->
    <message id="introductionDescript2">
        <source>The stage is where the fireworks play. Rockets rise from the bottom centre and shed a trail of sparks; at the top of their climb each one bursts into about a thousand sparks, which fall back and leave glitter behind.

The display runs as long as the window is open. Everything you change shows at once.</source>
        <translation>The stage is where the fireworks play. Rockets rise from the bottom centre and shed a trail of sparks; at the top of their climb each one bursts into about a thousand sparks, which fall back and leave glitter behind.

The display runs as long as the window is open. Everything you change shows at once.</translation>
    </message>
    <message id="introductionDescript3">
        <source>The toolbar along the top holds the controls you use most: the emitter settings, the stage size, the stage colour, the On/Off switch, the export folder and the buttons for a picture and a movie.

Right-click the toolbar to choose which items it shows, or hide it from the Toolbar menu.</source>
        <translation>The toolbar along the top holds the controls you use most: the emitter settings, the stage size, the stage colour, the On/Off switch, the export folder and the buttons for a picture and a movie.

Right-click the toolbar to choose which items it shows, or hide it from the Toolbar menu.</translation>
    </message>
    <message id="introductionDescript4">
        <source>Use the On/Off switch to pause the display: everything freezes where it is, and On lets it go on from there.

Click the colour swatch to choose the stage's background colour. The colour is kept for the next time, and pictures and movies are made on it.</source>
        <translation>Use the On/Off switch to pause the display: everything freezes where it is, and On lets it go on from there.

Click the colour swatch to choose the stage's background colour. The colour is kept for the next time, and pictures and movies are made on it.</translation>
    </message>
    <message id="introductionDescript5">
        <source>The two fields in the toolbar set the stage's width and height in points. Type a size and %1 resizes its window around the stage; the smallest stage is 480 × 320.

The picture and movie files you make have exactly this size, so choose it before you save.</source>
        <translation>The two fields in the toolbar set the stage's width and height in points. Type a size and %1 resizes its window around the stage; the smallest stage is 480 × 320.

The picture and movie files you make have exactly this size, so choose it before you save.</translation>
    </message>
    <message id="introductionDescript6">
        <source>The emitter settings panel holds the fourteen sliders that shape the display. Open it with the toolbar's sliders button or Window ▸ Emitter Settings.

%1 can open the panel at launch and put it back where you left it: switch that on in the preferences.</source>
        <translation>The emitter settings panel holds the fourteen sliders that shape the display. Open it with the toolbar's sliders button or Window ▸ Emitter Settings.

%1 can open the panel at launch and put it back where you left it: switch that on in the preferences.</translation>
    </message>
    <message id="introductionDescript7">
        <source>The Rockets sliders set how often a rocket starts (Rate), how high above the bottom it starts (Height), how far it may lean from upright (Angle), how fast it climbs (Speed) and how much that varies (Spread), and how strongly it is pulled back down (Gravity).

Move a slider and watch the next rockets change.</source>
        <translation>The Rockets sliders set how often a rocket starts (Rate), how high above the bottom it starts (Height), how far it may lean from upright (Angle), how fast it climbs (Speed) and how much that varies (Spread), and how strongly it is pulled back down (Gravity).

Move a slider and watch the next rockets change.</translation>
    </message>
    <message id="introductionDescript8">
        <source>The Burst sliders set how long a burst's sparks live, how fast they fly out, how much their speeds differ and how quickly they fall. The Glitter sliders set how much a burst twinkles, for how long and how big. Animation Speed runs the whole display faster or slower.

Reset brings back the factory look; Save keeps your slider positions and Load brings them back.</source>
        <translation>The Burst sliders set how long a burst's sparks live, how fast they fly out, how much their speeds differ and how quickly they fall. The Glitter sliders set how much a burst twinkles, for how long and how big. Animation Speed runs the whole display faster or slower.

Reset brings back the factory look; Save keeps your slider positions and Load brings them back.</translation>
    </message>
    <message id="introductionDescript9">
        <source>Not sure what a slider does? Choose Emitter ▸ Emitter Guide: %1 explains each of the fourteen sliders and the three kinds of particles in a window you can keep open beside the display.

Move and resize the guide as you like: until you quit, it opens again where you left it.</source>
        <translation>Not sure what a slider does? Choose Emitter ▸ Emitter Guide: %1 explains each of the fourteen sliders and the three kinds of particles in a window you can keep open beside the display.

Move and resize the guide as you like: until you quit, it opens again where you left it.</translation>
    </message>
    <message id="introductionDescript10">
        <source>Pictures are saved into the export folder shown in the toolbar. Click the folder button to choose it; the choice is kept for the next time.

Until a folder is chosen, the picture and movie commands stay unavailable.</source>
        <translation>Pictures are saved into the export folder shown in the toolbar. Click the folder button to choose it; the choice is kept for the next time.

Until a folder is chosen, the picture and movie commands stay unavailable.</translation>
    </message>
    <message id="introductionDescript11">
        <source>To save a still picture of the stage, click the picture button or choose File ▸ Save Picture. Under File ▸ Picture Settings you choose the format (BMP, GIF, JPEG, JPEG 2000, PNG or TIFF), the compression and the base name.

%1 numbers the files (Picture_001.png, Picture_002.png, …) and never replaces a file that is already there.</source>
        <translation>To save a still picture of the stage, click the picture button or choose File ▸ Save Picture. Under File ▸ Picture Settings you choose the format (BMP, GIF, JPEG, JPEG 2000, PNG or TIFF), the compression and the base name.

%1 numbers the files (Picture_001.png, Picture_002.png, …) and never replaces a file that is already there.</translation>
    </message>
    <message id="introductionDescript12">
        <source>To record a movie, click the movie button or choose File ▸ Make Movie. Choose 24, 25 or 30 frames per second and a length of 3 to 30 seconds; the fade-in lets the rockets start slowly and build up.

Create asks where to save it and records the running display; Stop ends the recording without leaving a file. The movie is an MPEG-4 file (.m4v) with H.264 video, at the stage's size.</source>
        <translation>To record a movie, click the movie button or choose File ▸ Make Movie. Choose 24, 25 or 30 frames per second and a length of 3 to 30 seconds; the fade-in lets the rockets start slowly and build up.

Create asks where to save it and records the running display; Stop ends the recording without leaving a file. The movie is an MPEG-4 file (.m4v) with H.264 video, at the stage's size.</translation>
    </message>
    <message id="introductionDescript13">
        <source>The preferences decide how the program starts: whether the main window is centred, whether this tour and the emitter settings open at launch, how pictures are numbered and which folders the open and export panels start in. Open them from the application menu or the toolbar's gear button.

Reopen this tour at any time with Ctrl+Shift+Q. Enjoy the show!</source>
        <translation>The preferences decide how the program starts: whether the main window is centred, whether this tour and the emitter settings open at launch, how pictures are numbered and which folders the open and export panels start in. Open them from the application menu or the toolbar's gear button.

Reopen this tour at any time with Ctrl+Shift+Q. Enjoy the show!</translation>
    </message>
    <!-- Emitter guide -->
    <message id="emitterWindowTitle">
        <source>Emitter Guide</source>
        <translation>Emitter Guide</translation>
    </message>
</context>
</TS>
