<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<!-- Texts of the movie dialog, its save panel and its messages beyond the control titles. -->
<context>
    <name></name>
    <message id="movieLabelFadeinDuration">
        <source>Fade-in in seconds:</source>
        <translation>Fade-in in seconds:</translation>
    </message>
    <message id="movieWithSound">
        <source>With sound</source>
        <translation>With sound</translation>
    </message>
    <message id="saveMovieMessage">
        <source>Choose where the movie goes. Recording starts half a second after you save.</source>
        <translation>Choose where the movie goes. Recording starts half a second after you save.</translation>
    </message>
    <message id="Saving a movie file...">
        <source>Save Movie</source>
        <translation>Save Movie</translation>
    </message>
    <message id="movieFramesProgress">
        <source>%1 of %2 frames, %3 s left</source>
        <translation>%1 of %2 frames, %3 s left</translation>
    </message>
    <message id="movieNotWrittenTitle">
        <source>Movie not saved</source>
        <translation>Movie not saved</translation>
    </message>
    <message id="movieNotWrittenText">
        <source>The movie “%1” could not be saved.</source>
        <translation>The movie “%1” could not be saved.</translation>
    </message>
    <message id="movieNotWrittenDetail">
        <source>%1 Nothing was saved in “%2”.</source>
        <translation>%1 Nothing was saved in “%2”.</translation>
    </message>
</context>
</TS>
