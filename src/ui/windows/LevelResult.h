#pragma once
// What the win and fail windows share when they open: on the Vivo package, the treasure
// window comes up too when the treasure offer is allowed.
void OpenTreasureIfOffered();
