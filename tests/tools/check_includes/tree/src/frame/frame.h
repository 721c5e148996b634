// Another updater header.
#pragma once
