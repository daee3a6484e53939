/*
 * Builds the hidden tree root, giving both base arguments empty values.
 */
#include "presets/SuperRootItem.h"

SuperRootItem::SuperRootItem() : MTreeViewItem ({}, {}) {}
