#pragma once

#include "kit/remote_operation.h"

#include <QString>

// The text of a write refused because another supplier holds the number.
QString duplicateBizNoText();

// The operation with its query's refusal by the unique business number (the database's
// unique violation) turned into "이미 등록된 사업자번호입니다.": the form stays open.
RemoteOperation refusingDuplicateBizNo(RemoteOperation operation);
