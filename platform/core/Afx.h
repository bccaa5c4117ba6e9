#pragma once
// The platform core in one include: basic types, text, containers, run-time classes,
// files and paths, ini profiles, registry and secret store, time, threads and synchronisation, process
// facilities. System code includes this header.

#include "platform/core/WinDef.h"

#include "platform/core/CString.h"
#include "platform/core/CodePage.h"
#include "platform/core/Collections.h"
#include "platform/core/File.h"
#include "platform/core/FileFind.h"
#include "platform/core/FileSystem.h"
#include "platform/core/Geometry.h"
#include "platform/core/KernelObject.h"
#include "platform/core/Mbcs.h"
#include "platform/core/Object.h"
#include "platform/core/Path.h"
#include "platform/core/Process.h"
#include "platform/core/Profile.h"
#include "platform/core/Registry.h"
#include "platform/core/SecretStore.h"
#include "platform/core/Sync.h"
#include "platform/core/Thread.h"
#include "platform/core/Time.h"
