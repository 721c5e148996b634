// A kernel header.
#pragma once
