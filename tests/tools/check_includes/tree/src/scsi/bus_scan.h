// An updater header.
#pragma once
