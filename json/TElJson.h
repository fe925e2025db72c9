#pragma once

// The whole JSON reader in one include.
#include "json/EElJsonError.h"
#include "json/TElJsonArray.h"
#include "json/TElJsonEntity.h"
#include "json/TElJsonObject.h"
#include "json/TElJsonValue.h"
