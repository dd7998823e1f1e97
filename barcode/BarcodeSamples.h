#pragma once
// The sample pictures of the symbologies, which the design view stretches into a
// barcode's box: one-bit pictures drawn by the program when first asked, each with the
// look of its symbology (guard bars, wide and narrow elements, tall and short bars, the
// Data Matrix finder edges, the Aztec bullseye) but encoding nothing. The linear ones
// are strips 10 pixels high, the two-dimensional ones square.

class TBitmap;

// The ids the descriptors name: 501, 503, 504, 505, 507, 508, 509, 510, 511, 512, 513,
// 515, 517, 518, 520, 521, 522, 523, 528.
constexpr int kBarcodeSampleIds[] = {501, 503, 504, 505, 507, 508, 509, 510, 511, 512,
                                     513, 515, 517, 518, 520, 521, 522, 523, 528};
constexpr int kBarcodeSampleHeight = 10;  // of the linear strips

// Copies the picture of the id into bitmap; false (bitmap unchanged) for another id.
bool LoadBarcodeSamplePicture(int id, TBitmap& bitmap);
