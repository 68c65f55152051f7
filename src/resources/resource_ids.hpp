// resource_ids: the numbers by which the program finds its resources and the
// setup dialog's controls. Shared by the resource script (windres) and C++.
//
//   DialogBoxParamA(instance, MAKEINTRESOURCEA(IDD_DISPLAY_SETUP), ...)
//   FindResourceA(module, MAKEINTRESOURCEA(IDR_XMAUDIO), "XMAUDIO")
//
// Plain #defines only: the resource compiler reads this file too.
#pragma once

#define IDD_DISPLAY_SETUP 101  // dialog template, extended format
#define IDR_XMAUDIO 108        // the XM module, resource type "XMAUDIO"

#define IDC_RESOLUTION 1001    // drop-down list of the eleven sizes
#define IDC_WIDESCREEN 1002    // "Widescreen?" check box
#define IDC_FULLSCREEN 1003    // "Fullscreen?" check box
