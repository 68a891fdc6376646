#pragma once
// The builder's steps between a scene's source and its scene file (main.cpp hands them to
// WriteSceneFile): the sounds spoken by espeak-ng, the characters written beside the scene file
// with the character file's own writers, the tables of documents with the document model's and
// the table engine's. Main thread only. Nothing throws.

#include "scene_source.h"

namespace lumora::tools {

// Fills every sound's Wave with its Say text spoken in its voice (a 16-bit mono WAVE file),
// each spoken line kept in cacheFolder so a rebuild speaks only what changed.
bool SpeakSceneSounds(TSceneSource& source, const QString& cacheFolder, QString& error);

// The bytes of one character file: header, directory, then one version 2 gesture record a
// gesture, each frame's picture read from folder.
bool CharacterFileBytes(const TSceneCharacterSource& character, const QString& folder, QByteArray& bytes, QString& error);

// Writes every character of source into outputFolder (each file whole or not at all).
bool WriteSceneCharacters(const TSceneSource& source, const QString& folder, const QString& outputFolder, QString& error);

// Writes every table of documents of source into outputFolder, built fresh: one memo field
// "Content" holding each record's document as one zlib stream (memo kind 10).
bool WriteSceneDocuments(const TSceneSource& source, const QString& folder, const QString& outputFolder, QString& error);

} // namespace lumora::tools
