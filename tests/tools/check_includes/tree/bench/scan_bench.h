// A benchmark header.
#pragma once
