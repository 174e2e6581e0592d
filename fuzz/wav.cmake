# Fuzz targets of the WAV readers.
# The engine's operations on a .wav file: its information, its tag, the player's read of every sample and
# the recorder's continuation of it.
zorvane_fuzz_target(fuzz_wav_file WavFileFuzz.cpp RecordCore record_test_files recording_sink test_support)
# The RIFF layer: every chunk walked, read and left as a careful caller does.
zorvane_fuzz_target(fuzz_mmio MmioFuzz.cpp mmio)
