#pragma once

// The plug-in's exports; everything else stays hidden.
#define MARKUPCMDS_API __attribute__((visibility("default")))
