#pragma once

// The shared data-file routines of the program: file names and directories, loading and
// writing data files.
