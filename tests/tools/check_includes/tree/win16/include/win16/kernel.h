// An API header.
#pragma once
