#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// Where an uploaded notice attachment lives in the bucket:
//   folder + "/" + yyyyMMddHHmmss + "_" + index + "_" + secret + extension
// The bucket is public: the secret (16 random hex digits) keeps objects of a private notice from
// being found by trying time stamps. Objects stored before it have no secret part.
// The local file name never enters the path (the service refuses keys with non-ASCII or special
// characters), only its extension, and only a plain one.

inline constexpr QStringView noticeImageFolder = u"notices/imgs";
inline constexpr QStringView noticeFileFolder = u"notices/files";

// ".JPG" for "현장 사진.JPG"; "" for "README", ".bashrc", "a." and for anything after the last
// dot that is not 1 to 10 ASCII letters or digits ("견적 2024.03 수정본").
QString storageExtension(const QString &baseName);

// The last segment of a local path (after the last '/' or, on Windows paths, '\').
QString localBaseName(const QString &filePath);

QString storageObjectPath(const QString &folder, const QDateTime &stamp, int index,
                          const QString &baseName, const QString &secret);

// 16 lower-case hex digits from the system's random source.
QString objectNameSecret();
// Tests fix the secret to plant objects at known paths; null restores the random one.
void setObjectNameSecretSource(std::function<QString()> source);

// A path this program may have written: under one of the two notice folders, no empty, "." or
// ".." segment, only the characters the path rule produces. Removal skips anything else.
bool isNoticeStoragePath(const QString &path);

// A stored picture's path: a notice path under the image folder. Pictures are fetched only from
// such paths, never from an address a row holds.
bool isNoticeImagePath(const QString &path);
