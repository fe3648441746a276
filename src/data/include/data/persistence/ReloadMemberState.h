#pragma once
// Replaces the member-state table from the server: the server's stream is written to
// "MemberState.xml" and the table is opened from that file. When no file can be produced the
// table opens empty, never on an older file.

class HomeServerLink;

void ReloadMemberState(HomeServerLink& link);
