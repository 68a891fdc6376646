#pragma once
// Property codes: every readable or writable property of a scene object kind, and every value
// of the scene that scripts reach, is named by its 1-based position in one fixed table of
// kPropertyCount names. The order is the shared vocabulary of scripts, formulas and every
// kind's SetValue/GetValue, so it never changes; 0 means no property. Names beginning with
// "@" are values of the scene, the others properties of objects. No two names differ only in
// letter case.

#include <QString>
#include <QStringView>

namespace lumora::base {
class TDataStringList;
}

namespace lumora::scene {

inline constexpr int kPropertyCount = 437;

// Every code by its name; a name beginning with "@" is spelt "At" ("@Value1" is pcAtValue1).
enum TPropertyCode : int {
    pcNone = 0,
    pcInfo = 1, pcLevel = 2, pcCollision = 3, pcActive = 4,
    pcXPos = 5, pcYPos = 6, pcWidth = 7, pcHeight = 8,
    pcVisible = 9, pcOriginX = 10, pcOriginY = 11, pcFlipX = 12,
    pcFlipY = 13, pcOpacity = 14, pcCanFloat = 15, pcSensitive = 16,
    pcFromX = 17, pcFromY = 18, pcDX = 19, pcDY = 20,
    pcRegionLeft = 21, pcRegionTop = 22, pcRegionRight = 23, pcRegionBottom = 24,
    pcFlip = 25, pcEnableFlipX = 26, pcEnableFlipY = 27, pcReturn = 28,
    pcRandom = 29, pcSpeed = 30, pcAngleIncrease = 31, pcLineIncreasement = 32,
    pcMaxPoint = 33, pcDAngle = 34, pcOriginScaleX = 35, pcOriginScaleY = 36,
    pcMaxScaleX = 37, pcMaxScaleY = 38, pcDScaleX = 39, pcDScaleY = 40,
    pcToX = 41, pcToY = 42, pcMaxFrames = 43, pcPlayFrom = 44,
    pcPlayTo = 45, pcIncreasement = 46, pcMoveReturn = 47, pcLoopCount = 48,
    pcAutoDie = 49, pcScaleFrom = 50, pcScaleTo = 51, pcScale = 52,
    pcRebirth = 53, pcMinIndex = 54, pcMaxIndex = 55, pcCurrentIndex = 56,
    pcMinScale = 57, pcMaxScale = 58, pcCurrentScale = 59, pcReverse = 60,
    pcMinMerge = 61, pcMaxMerge = 62, pcFrames = 63, pcUpDownStyle = 64,
    pcDowned = 65, pcGroupID = 66, pcNormalStart = 67, pcNormalEnd = 68,
    pcHotStart = 69, pcHotEnd = 70, pcPressedStart = 71, pcPressedEnd = 72,
    pcRecycled = 73, pcLinkWith = 74, pcSyncNormal = 75, pcSyncHot = 76,
    pcSyncPressed = 77, pcAtValue1 = 78, pcAtValue2 = 79, pcAtValue3 = 80,
    pcAtEventValue1 = 81, pcTag = 82, pcPose = 83, pcBoundary = 84,
    pcAtObject = 85, pcForcePlay = 86, pcPoseIndex = 87, pcFast = 88,
    pcAtEventValue2 = 89, pcMaximum = 90, pcInterval = 91, pcFontName = 92,
    pcBold = 93, pcItalic = 94, pcUnderline = 95, pcSize = 96,
    pcValue = 97, pcUseDibFont = 98, pcUseValue = 99, pcMousePressed = 100,
    pcMouseIn = 101, pcPosition = 102, pcMax = 103, pcEnableIdle = 104,
    pcEnableGoing = 105, pcEnableGuide = 106, pcIdleInterval = 107, pcGuideInterval = 108,
    pcLeftBound = 109, pcRightBound = 110, pcRepeatTime = 111, pcSpeaking = 112,
    pcEqual = 113, pcChar = 114, pcData = 115, pcEnableClickEvent = 116,
    pcEnableCollideEvent = 117, pcEnableEndEvent = 118, pcFX = 119, pcFY = 120,
    pcDibID = 121, pcClickable = 122, pcIdentifier = 123, pcEvent = 124,
    pcAngle = 125, pcAtHour = 126, pcAtMinute = 127, pcAtSecond = 128,
    pcAtMilisecond = 129, pcFrame = 130, pcText = 131, pcContainer = 132,
    pcHotData = 133, pcParent = 134, pcName = 135, pcColor = 136,
    pcFontColor = 137, pcOutlineColor = 138, pcShadowColor = 139, pcBorderColor = 140,
    pcBorderSize = 141, pcAlignment = 142, pcOneChar = 143, pcUpperCase = 144,
    pcCaseSensitive = 145, pcIgnoreSigns = 146, pcEnglish = 147, pcAtEventString = 148,
    pcAtODFField = 149, pcRecno = 150, pcReccount = 151, pcODFPath = 152,
    pcFilename = 153, pcIndexPath = 154, pcIndexFilename = 155, pcAtDataPath = 156,
    pcStore1 = 157, pcStore2 = 158, pcAtPositionX = 159, pcAtPositionY = 160,
    pcOnGround = 161, pcAtCharPath = 162, pcAtScenePath = 163, pcNewItem = 164,
    pcItemIndex = 165, pcAtCurrentX = 166, pcAtCurrentY = 167, pcItemData = 168,
    pcCount = 169, pcTextWidth = 170, pcTextHeight = 171, pcEnableRegion = 172,
    pcEnableEnterKey = 173, pcReadOnly = 174, pcShowHighlight = 175, pcPausing = 176,
    pcSounding = 177, pcAtResult = 178, pcShadow = 179, pcOutline = 180,
    pcPath = 181, pcAtThisIsSubScene = 182, pcIsInView = 183, pcRepeat = 184,
    pcDeleted = 185, pcAtViewWidth = 186, pcAtViewHeight = 187, pcAtEnableSizeX = 188,
    pcAtEnableSizeY = 189, pcAddPose = 190, pcRelativePos = 191, pcCenterPos = 192,
    pcTurbulence = 193, pcMin = 194, pcRow = 195, pcColumn = 196,
    pcFill = 197, pcShowHottrack = 198, pcHotCursor = 199, pcStyle = 200,
    pcShowCurrent = 201, pcSelData = 202, pcHottrackColor = 203, pcValidChars = 204,
    pcNumberInput = 205, pcDecimalSepChar = 206, pcBlinkColor = 207, pcGravity = 208,
    pcTopIndex = 209, pcIgnoreClick = 210, pcEnableTracking = 211, pcLocked = 212,
    pcOrientation = 213, pcMinAngle = 214, pcMaxAngle = 215, pcScaleX = 216,
    pcScaleY = 217, pcRocking = 218, pcPathMoving = 219, pcColCount = 220,
    pcRowCount = 221, pcAtDecimalChar = 222, pcEnableRotate = 223, pcTracking = 224,
    pcLength = 225, pcHorizonAlign = 226, pcVerticalAlign = 227, pcThickness = 228,
    pcHasShading = 229, pcLocated = 230, pcNotReturn = 231, pcGuides = 232,
    pcLifeTime = 233, pcFaded = 234, pcLineBlink = 235, pcUpButtonID = 236,
    pcDownButtonID = 237, pcBoxButtonID = 238, pcAffectObject = 239, pcScrollbar = 240,
    pcSelFontColor = 241, pcHighlightColor = 242, pcIndent = 243, pcShowNumber = 244,
    pcNumberColor = 245, pcShowLines = 246, pcSpecial = 247, pcAutoHeight = 248,
    pcItemHeight = 249, pcKerning = 250, pcStep = 251, pcGoLeftPose = 252,
    pcGoRightPose = 253, pcSpeakingPose = 254, pcBoxColor = 255, pcSmallStyle = 256,
    pcEnableUpdate = 257, pcMinimumHeight = 258, pcColWidth = 259, pcColSpacing = 260,
    pcColLines = 261, pcHighNumColor = 262, pcLineColor = 263, pcAutoNumber = 264,
    pcHideScrollbar = 265, pcFrameRegion = 266, pcDataText = 267, pcViewMode = 268,
    pcUseTemplate = 269, pcTemplateFile = 270, pcSkew = 271, pcSkewDistance = 272,
    pcODF = 273, pcFieldname = 274, pcPageCount = 275, pcPageIndex = 276,
    pcSelectionColor = 277, pcHighlightStart = 278, pcHighlightEnd = 279, pcNormalColor = 280,
    pcAnswerColor = 281, pcWrongColor = 282, pcConnectColor = 283, pcDrawDots = 284,
    pcDotColor = 285, pcCheckMode = 286, pcAutoShuffle = 287, pcExerciseStyle = 288,
    pcLabelColor = 289, pcTitleColor = 290, pcExplainColor = 291, pcStartNumber = 292,
    pcUseFormatText = 293, pcNumberWidth = 294, pcChoosen = 295, pcBoxSize = 296,
    pcSpacing = 297, pcThreeStates = 298, pcHeaderFontname = 299, pcHeaderFontSize = 300,
    pcHeaderFontBold = 301, pcHeaderColor = 302, pcHeaderTextColor = 303, pcShowText = 304,
    pcButtonColor = 305, pcButtonOutline = 306, pcClickedText = 307, pcFixLeft = 308,
    pcFixRight = 309, pcDocument = 310, pcMultiple = 311, pcStatus = 312,
    pcIndex = 313, pcResultMark = 314, pcButtonsNeeded = 315, pcCanAnswer = 316,
    pcCanHint = 317, pcCanDone = 318, pcDoing = 319, pcHelpText = 320,
    pcSoundPos = 321, pcAutoArrange = 322, pcMinDocHeight = 323, pcMaxDocHeight = 324,
    pcAnswer = 325, pcQuestion = 326, pcPicture = 327, pcHelpTextField = 328,
    pcAddExercises = 329, pcIsEmpty = 330, pcUseImages = 331, pcImageList = 332,
    pcDuration = 333, pcProperty = 334, pcAutoReverse = 335, pcInverse = 336,
    pcLoop = 337, pcStartValue = 338, pcStopValue = 339, pcStartFromCurrent = 340,
    pcAnimationType = 341, pcInterpolation = 342, pcURL = 343, pcSuccess = 344,
    pcSaveToFile = 345, pcCheckOnline = 346, pcSparkle = 347, pcFrameDelay = 348,
    pcDragLeft = 349, pcDragTop = 350, pcDragRight = 351, pcDragBottom = 352,
    pcAutoMoveFront = 353, pcUseAsBitmap = 354, pcCenterX = 355, pcCenterY = 356,
    pcAutoMove = 357, pcAutoRotate = 358, pcStandFrames = 359, pcFrequency = 360,
    pcAmplify = 361, pcPathPointCount = 362, pcPathIndex = 363, pcMoving = 364,
    pcProportional = 365, pcFillPassed = 366, pcPassedColor = 367, pcVariousOpacity = 368,
    pcVariousSpeed = 369, pcPerspective = 370, pcNearEnd = 371, pcStartEmpty = 372,
    pcPlaying = 373, pcReady = 374, pcAlphaSensitive = 375, pcAutoSize = 376,
    pcWrapText = 377, pcTagFloat = 378, pcUseSystem = 379, pcAbsX = 380,
    pcAbsY = 381, pcMColor = 382, pcNColor = 383, pcMSelColor = 384,
    pcNSelColor = 385, pcAtBoundLeft = 386, pcAtBoundTop = 387, pcAtBoundRight = 388,
    pcAtBoundBottom = 389, pcItemIndent = 390, pcDocumentHeight = 391, pcAtIsPhone = 392,
    pcPreloadGestures = 393, pcIconID = 394, pcTrailIconID = 395, pcItemIcon = 396,
    pcItemTrailIcon = 397, pcItemTag = 398, pcAtTesting = 399, pcAutoCenter = 400,
    pcLeading = 401, pcNegCollide = 402, pcCollidedObj = 403, pcAbsVisible = 404,
    pcMergeRequest = 405, pcScaleParagraph = 406, pcZoom = 407, pcGetObjX = 408,
    pcGetObjY = 409, pcItemEnable = 410, pcTransChilds = 411, pcAtSceneWidth = 412,
    pcAtSceneHeight = 413, pcBouncing = 414, pcMoveByFrame = 415, pcAutoScale = 416,
    pcOwnTransform = 417, pcShadowOffset = 418, pcShadowOpacity = 419, pcLanguage = 420,
    pcSourceFrame = 421, pcMarginLeft = 422, pcMarginTop = 423, pcMarginRight = 424,
    pcMarginBottom = 425, pcAutoDragDrop = 426, pcFloatID = 427, pcDragOrgX = 428,
    pcDragOrgY = 429, pcContainerName = 430, pcDropName = 431, pcSepChar = 432,
    pcExpression = 433, pcBottomSpace = 434, pcTopSpace = 435, pcUseFraction = 436,
    pcLineWidth = 437,
};
static_assert(pcLineWidth == kPropertyCount);

// The code of name (ASCII letters compared without case, everything else exactly: no
// trimming, no "@" added or removed); 0 when no table name equals it. A hash look-up: it
// is called for every property a script names while scenes are bound. Safe from any thread.
int FindPropertyCode(QStringView name);

// The table name of code; empty for a code outside 1..kPropertyCount.
QString PropertyName(int code);

// Appends the name of code to list with the code as the item's datum. A code outside
// 1..kPropertyCount adds nothing (the listing of a kind never shows an empty row).
void AddPropertyName(base::TDataStringList& list, int code);

} // namespace lumora::scene
